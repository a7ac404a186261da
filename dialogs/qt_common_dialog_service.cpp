// QFileDialog driven from an OpenFileName, and its answer written back.
#include "dialogs/qt_common_dialog_service.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

#include <algorithm>
#include <cstring>

#include "dialogs/dialog_filter.h"
#include "dialogs/qt_window_handles.h"

namespace vk {
namespace {

// The dialogs' texts are single-byte strings in the system's code page; on
// this platform that is the local 8-bit encoding that file names use too.
QString FromSystemText(const std::string& text) { return QString::fromLocal8Bit(text); }

QString FromBuffer(const DialogBuffer& buffer) {
    const auto* end = std::find(buffer.begin(), buffer.end(), '\0');
    return QFile::decodeName(QByteArray(buffer.data(), static_cast<qsizetype>(end - buffer.begin())));
}

// False when the text and its closing zero do not fit, as the common dialogs
// fail when the caller's buffer is too small.
bool ToBuffer(const QString& text, DialogBuffer& buffer, std::uint32_t room) {
    const QByteArray bytes = QFile::encodeName(text);
    const auto limit = std::min<std::size_t>(room, buffer.size());
    if (static_cast<std::size_t>(bytes.size()) >= limit) {
        return false;
    }
    buffer.fill('\0');
    std::memcpy(buffer.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// Qt reads the patterns of a name filter from its last parentheses, so a
// description that already ends with them is used as it stands.
QStringList NameFilters(const std::string& zeroSeparated) {
    QStringList filters;
    for (const auto& pair : DialogFilterPairs(zeroSeparated)) {
        const QString description = FromSystemText(pair.description);
        QString patterns = FromSystemText(pair.pattern);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        filters << (description.endsWith(shown) ? description : QStringLiteral("%1 %2").arg(description, shown));
    }
    return filters;
}

// The dialog set up as the structure asks: mode, title, filters, starting
// folder, default extension and initial name. Returns the name filters shown.
QStringList SetUp(QFileDialog& dialog, const OpenFileName& ofn, bool save) {
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const bool mustExist = !save && (ofn.Flags & OFN_FILEMUSTEXIST) != 0;
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save && (ofn.Flags & OFN_OVERWRITEPROMPT) == 0) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }

    QStringList filters = NameFilters(ofn.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const auto index = ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= filters.size() ? ofn.nFilterIndex - 1 : 0;
        dialog.selectNameFilter(filters.at(index));
    }
    // Without a starting folder the dialog opens where the process runs, or
    // in the folder of a full initial path.
    if (ofn.lpstrInitialDir) {
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(*ofn.lpstrInitialDir)));
    }
    dialog.setDefaultSuffix(FromSystemText(ofn.lpstrDefExt));
    const QString initialName = FromBuffer(ofn.lpstrFile);
    if (!initialName.isEmpty()) {
        dialog.selectFile(initialName);
    }
    return filters;
}

// Qt's dialogs have no read-only box of their own; offer one when the caller
// of an open dialog does not hide it. Only the widget-based dialog takes extra
// widgets. Returns the box, or nullptr when there is none.
QCheckBox* AddReadOnlyBox(QFileDialog& dialog, const OpenFileName& ofn, bool save) {
    if (save || (ofn.Flags & OFN_HIDEREADONLY) != 0) {
        return nullptr;
    }
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        return nullptr;
    }
    auto* box = new QCheckBox(QFileDialog::tr("Open as &read-only"), &dialog);
    box->setObjectName(QStringLiteral("readOnlyBox"));
    box->setChecked((ofn.Flags & OFN_READONLY) != 0);
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

// The accepted dialog's answer written back into the structure: 1, or 0 when
// nothing was chosen or the chosen name does not fit the caller's buffers.
std::int32_t TakeAnswer(const QFileDialog& dialog, const QStringList& filters, const QCheckBox* readOnlyBox,
                        OpenFileName& ofn) {
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return 0;
    }
    const QString path = QDir::toNativeSeparators(chosen.first());
    if (!ToBuffer(path, ofn.lpstrFile, ofn.nMaxFile) ||
        !ToBuffer(QFileInfo(chosen.first()).fileName(), ofn.lpstrFileTitle, ofn.nMaxFileTitle)) {
        return 0;
    }
    if (!filters.isEmpty()) {
        ofn.nFilterIndex = static_cast<std::int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    }
    if (readOnlyBox != nullptr) {
        ofn.Flags = readOnlyBox->isChecked() ? (ofn.Flags | OFN_READONLY) : (ofn.Flags & ~OFN_READONLY);
    }
    return 1;
}

}  // namespace

QtCommonDialogService::QtCommonDialogService(DialogRunner runner) : runner_(std::move(runner)) {
    if (!runner_) {
        runner_ = [](QFileDialog& dialog) { return dialog.exec(); };
    }
}

std::int32_t QtCommonDialogService::GetOpenFileName(OpenFileName& ofn) { return Show(ofn, false); }

std::int32_t QtCommonDialogService::GetSaveFileName(OpenFileName& ofn) { return Show(ofn, true); }

std::int32_t QtCommonDialogService::Show(OpenFileName& ofn, bool save) {
    QFileDialog dialog(WindowOfHandle(ofn.hwndOwner), FromSystemText(ofn.lpstrTitle));
    const QStringList filters = SetUp(dialog, ofn, save);
    const QCheckBox* readOnlyBox = AddReadOnlyBox(dialog, ofn, save);
    if (runner_(dialog) != QDialog::Accepted) {
        return 0;
    }
    return TakeAnswer(dialog, filters, readOnlyBox, ofn);
}

}  // namespace vk
