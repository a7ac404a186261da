// The Qt window: builds the controls from the form design and passes each
// click, key, drop and menu choice straight to MainWindowLogic.
#include "app/frm_main.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/form_design.h"
#include "dialogs/qt_window_handles.h"

namespace vk {
namespace {

QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The logic writes Windows line breaks; the text box's own break is "\n".
QString ToTextBoxText(const std::string& text) {
    QString converted = ToQt(text);
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return converted;
}

const ControlDesign& Design(std::string_view name) {
    return *std::find_if(kControls.begin(), kControls.end(),
                         [name](const ControlDesign& control) { return control.name == name; });
}

void Place(QWidget& control, const ControlDesign& design) {
    control.setObjectName(ToQt(design.name));
    control.setGeometry(TwipsToPixels(design.left), TwipsToPixels(design.top), TwipsToPixels(design.width),
                        TwipsToPixels(design.height));
    control.setEnabled(design.enabled);
}

QPushButton* MakeButton(const ControlDesign& design, QWidget* parent) {
    auto* button = new QPushButton(ToQt(design.text), parent);
    Place(*button, design);
    return button;
}

QPlainTextEdit* MakeTextBox(const ControlDesign& design, QWidget* parent) {
    auto* box = new QPlainTextEdit(ToQt(design.text), parent);
    Place(*box, design);
    // Two lines must fit in the box's 33 pixels: a one-pixel margin inside the frame,
    // no scroll bars, and Tab moves on to the next control.
    box->document()->setDocumentMargin(1);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTabChangesFocus(true);
    return box;
}

bool CaptionFits(const QPushButton& button, const QFont& font) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    constexpr int kBreathingSpace = 6;  // so the text does not touch the button's edges
    // The caption as drawn: the "&" of the Alt key's letter is not shown.
    const int width = QFontMetrics(font).size(Qt::TextShowMnemonic, button.text()).width();
    return width + kBreathingSpace <= contents.width();
}

bool TwoLinesFit(const QPlainTextEdit& box, const QFont& font) {
    const auto margins = 2 * (box.frameWidth() + static_cast<int>(box.document()->documentMargin()));
    return 2 * QFontMetrics(font).lineSpacing() + margins <= box.height();
}

// The controls were designed around an 8-point font, 11 pixels at 96 dots per
// inch. The system's font family may run wider than the one they were drawn
// for, so go down a pixel at a time until every caption and two lines of text fit.
QFont FontThatFits(QFont font, std::initializer_list<const QPushButton*> buttons, const QPlainTextEdit& box) {
    constexpr int kDesignPixels = 11;
    constexpr int kSmallestPixels = 8;
    for (int pixels = kDesignPixels; pixels >= kSmallestPixels; --pixels) {
        font.setPixelSize(pixels);
        const bool fits = TwoLinesFit(box, font) &&
                          std::all_of(buttons.begin(), buttons.end(),
                                      [&](const QPushButton* button) { return CaptionFits(*button, font); });
        if (fits) {
            break;
        }
    }
    return font;
}

// The separator of the window's locale, looked up at each use so that it
// follows a change of the window's locale.
ThousandsSeparator LocaleThousandsSeparator(const QWidget& window) {
    return [&window] { return window.locale().groupSeparator().toStdString(); };
}

// The local files that a drag carries; other URLs and plain text are not tracks.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            files.append(url.toLocalFile());
        }
    }
    return files;
}

}  // namespace

frmMain::frmMain(TrackDocument& doc, CommonDialogService& dialogs, MessageBoxRunner runMessageBox, QWidget* parent)
    : QWidget(parent),
      btnLoad_(MakeButton(Design("btnLoad"), this)),
      btnMod_(MakeButton(Design("btnMod"), this)),
      btnSave_(MakeButton(Design("btnSave"), this)),
      Text1_(MakeTextBox(Design("Text1"), this)),
      runMessageBox_(std::move(runMessageBox)),
      logic_(doc, *this, dialogs, LocaleThousandsSeparator(*this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ToQt(kWindowCaption));
    setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
    setFont(FontThatFits(font(), {btnLoad_, btnMod_, btnSave_}, *Text1_));

    QWidget* previous = nullptr;
    for (const auto& design : kControls) {
        auto* control = findChild<QWidget*>(ToQt(design.name), Qt::FindDirectChildrenOnly);
        if (previous != nullptr) {
            setTabOrder(previous, control);
        }
        previous = control;
    }
    btnLoad_->setFocus();

    if (!runMessageBox_) {
        runMessageBox_ = [](QMessageBox& box) { box.exec(); };
    }
    connect(btnLoad_, &QPushButton::clicked, this, [this] { logic_.btnLoad_Click(); });
    connect(btnMod_, &QPushButton::clicked, this, [this] { logic_.btnMod_Click(); });
    connect(btnSave_, &QPushButton::clicked, this, [this] { logic_.btnSave_Click(); });

    // Ctrl+O and Ctrl+S click their buttons, which does nothing while one is disabled.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this), &QShortcut::activated, btnLoad_,
            &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, btnSave_,
            &QPushButton::click);

    // The window's own menu; the text box keeps its standard edit menu.
    auto* about = new QAction(ToQt(kAboutMenuText), this);
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { logic_.ShowAbout(); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    setAcceptDrops(true);
    Text1_->viewport()->installEventFilter(this);
}

void frmMain::OpenFiles(const QStringList& files) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files) {
        paths.push_back(file.toStdString());  // UTF-8
    }
    // Not inside the drop itself: the program the files came from waits
    // until the drop returns, and the load may show a box.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { logic_.OpenTrackFiles(paths); });
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void frmMain::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    OpenFiles(files);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1_->viewport()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: {
                auto* drag = static_cast<QDropEvent*>(event);
                if (LocalFiles(drag->mimeData()).isEmpty()) {
                    break;  // text dragged into the box is the box's own business
                }
                if (event->type() == QEvent::Drop) {
                    dropEvent(drag);
                } else {
                    drag->acceptProposedAction();
                }
                return true;
            }
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::SetStatusText(const std::string& text) { Text1_->setPlainText(ToTextBoxText(text)); }

void frmMain::AppendStatusText(const std::string& text) {
    QTextCursor end(Text1_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(ToTextBoxText(text));
}

void frmMain::RepaintStatusText() { Text1_->viewport()->repaint(); }

void frmMain::SetOptimizeEnabled(bool enabled) { btnMod_->setEnabled(enabled); }

void frmMain::SetSaveEnabled(bool enabled) { btnSave_->setEnabled(enabled); }

void frmMain::ShowWarning(const WarningBox& box) {
    QMessageBox message(QMessageBox::Warning, ToQt(box.caption), ToQt(box.text), QMessageBox::Ok, this);
    message.setInformativeText(ToQt(box.informativeText));
    runMessageBox_(message);
}

void frmMain::ShowInformation(const InformationBox& box) {
    QMessageBox message(QMessageBox::Information, ToQt(box.caption), ToQt(box.text), QMessageBox::Ok, this);
    message.setTextFormat(Qt::PlainText);  // file names are shown as they are
    message.setInformativeText(ToQt(box.informativeText));
    runMessageBox_(message);
}

std::int32_t frmMain::WindowHandle() { return WindowHandleOf(this); }

}  // namespace vk
