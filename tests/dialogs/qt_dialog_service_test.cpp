// The Qt file dialog as the common dialog service sets it up, answered by a
// runner that picks a file the way a user would.
#include "dialogs/qt_common_dialog_service.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "dialogs/file_dialog.h"
#include "dialogs/qt_window_handles.h"
#include "tests/support/scripted_dialogs.h"

namespace vk {
namespace {

using test::BufferText;

// Runs the same dialog functions through QtCommonDialogService, so that the structure they build
// is turned into a real QFileDialog. The service hands the prepared dialog to a runner function,
// which here takes the place of showing it: it checks the setup, selects a file, and returns
// accepted or rejected. The assertions after each call check how that choice travels back to the
// caller's variables.
const std::string kTrackFilter = "Varkosia Tracks (*.vktrack)|*.vktrack";

// Each test gets its own temporary folder, removed with the fixture, and an owner window that is
// never shown. Qt requires a QApplication to exist before a QWidget is constructed.
class QtDialogTest : public testing::Test {
protected:
    // Only composes the path; the file need not exist, which the save test relies on.
    std::string Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }

    QTemporaryDir dir_;
    QWidget owner_;
};

TEST_F(QtDialogTest, OpenDialogIsSetUpFromTheWindowsArguments) {
    // The dialog will be in ExistingFile mode, so the file to be picked is created first, empty.
    QFile track(QString::fromStdString(Path("park.vktrack")));
    ASSERT_TRUE(track.open(QIODevice::WriteOnly));
    track.close();

    QtCommonDialogService service([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Load Track..."));
        // The owner travels as a number made by WindowHandleOf, and the service has to find the
        // same widget again from it.
        EXPECT_EQ(dialog.parentWidget(), &owner_);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        // The description already contains its pattern in parentheses, the form in which Qt reads
        // filters, so the pattern is not appended a second time.
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Varkosia Tracks (*.vktrack)")});
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("vktrack"));
        // The box is absent because the call below passes true for hiding it.
        EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("readOnlyBox")), nullptr);
        dialog.selectFile(QString::fromStdString(Path("park.vktrack")));
        return int{QDialog::Accepted};
    });
    std::string fileName;
    std::string title;
    bool readOnly = false;
    std::int32_t filterIndex = 1;
    std::int32_t flags = 0;
    ASSERT_TRUE(ShowOpenDialog(service, fileName, title, true, readOnly, true, kTrackFilter, filterIndex, std::nullopt,
                               "Load Track...", "vktrack", WindowHandleOf(&owner_), flags));
    EXPECT_EQ(fileName, Path("park.vktrack"));
    EXPECT_EQ(title, "park.vktrack");
    EXPECT_EQ(filterIndex, 1);
    EXPECT_FALSE(readOnly);
}

TEST_F(QtDialogTest, SaveDialogAsksBeforeOverwritingAndAddsTheExtension) {
    QtCommonDialogService service([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Qt asks before overwriting unless this option is set, so the overwrite request shows up
        // as the option being off.
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.selectedFiles(), QStringList{QString::fromStdString(Path("start.vktrack"))});
        // A name typed without an extension: the default suffix "vktrack" makes it typed.vktrack,
        // in both the path and the title.
        dialog.selectFile(QString::fromStdString(Path("typed")));
        return int{QDialog::Accepted};
    });
    std::string fileName = Path("start.vktrack");
    std::string title;
    std::int32_t filterIndex = 1;
    std::int32_t flags = 0;
    ASSERT_TRUE(ShowSaveDialog(service, fileName, title, true, kTrackFilter, filterIndex, std::nullopt,
                               "Save Track As...", "vktrack", -1, flags));
    EXPECT_EQ(fileName, Path("typed.vktrack"));
    EXPECT_EQ(title, "typed.vktrack");
}

TEST_F(QtDialogTest, SecondFilterPairAndTheReadOnlyBox) {
    QtCommonDialogService service([&](QFileDialog& dialog) {
        // These descriptions carry no pattern, so the service adds it: "Tracks" with "*.vktrack"
        // becomes "Tracks (*.vktrack)".
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{QStringLiteral("Tracks (*.vktrack)"), QStringLiteral("All files (*)")}));
        // Filter indexes count from 1, so index 2 selects the second pair.
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("All files (*)"));
        auto* readOnlyBox = dialog.findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
        EXPECT_NE(readOnlyBox, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so this condition guards
        // the pointer after the expectation has reported a null.
        if (readOnlyBox != nullptr) {
            readOnlyBox->setChecked(true);
        }
        // No file called "any" is created; this call does not ask for the file to exist.
        dialog.selectFile(QString::fromStdString(Path("any")));
        return int{QDialog::Accepted};
    });
    std::string fileName;
    std::string title;
    bool readOnly = false;
    std::int32_t filterIndex = 2;
    std::int32_t flags = 0;
    ASSERT_TRUE(ShowOpenDialog(service, fileName, title, false, readOnly, false, "Tracks|*.vktrack|All files|*",
                               filterIndex, std::nullopt, "Open", "", -1, flags));
    EXPECT_EQ(filterIndex, 2);
    EXPECT_TRUE(readOnly);
    // The ticked box comes back twice, as this bit in the flags and as the readOnly variable.
    EXPECT_EQ(flags & OFN_READONLY, OFN_READONLY);
}

// Both names are filled beforehand, so the empty strings at the end show that a rejected dialog
// clears them, just as a scripted cancel does.
TEST_F(QtDialogTest, RejectedDialogCancels) {
    QtCommonDialogService service([](QFileDialog&) { return int{QDialog::Rejected}; });
    std::string fileName = Path("start.vktrack");
    std::string title = "start.vktrack";
    std::int32_t filterIndex = 1;
    std::int32_t flags = 0;
    EXPECT_FALSE(ShowSaveDialog(service, fileName, title, true, kTrackFilter, filterIndex, std::nullopt,
                                "Save Track As...", "vktrack", -1, flags));
    EXPECT_EQ(fileName, "");
    EXPECT_EQ(title, "");
}

}  // namespace
}  // namespace vk
