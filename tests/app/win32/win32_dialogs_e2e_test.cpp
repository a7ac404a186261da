// The whole road through the system's own dialogs: the window's buttons open
// the real GetOpenFileNameW and GetSaveFileNameW dialogs and MessageBoxW, a
// helper thread types a name into each dialog and presses its buttons, and
// the saved file is compared byte for byte with what the track should become.
#include "app/win32/win32_frm_main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/win32_common_dialog_service.h"
#include "optimizer/optimizer.h"
#include "tests/app/temp_folder.h"
#include "tests/app/test_tracks.h"
#include "tests/app/win32/modal_operator.h"
#include "trackio/track_file.h"

namespace vk::test {
namespace {

// Control ids of the Explorer-style file dialog (<dlgs.h>).
constexpr int kFileTypeList = 0x470;   // cmb1
constexpr int kFileNameCombo = 0x47c;  // cmb13
constexpr int kFileNameEdit = 0x480;   // edt1

// What a file dialog showed when it appeared.
struct FileDialogSeen {
    std::wstring fileName;
    std::wstring fileType;
};

HWND FileNameField(HWND dialog) {
    const HWND combo = GetDlgItem(dialog, kFileNameCombo);
    return combo != nullptr && IsWindowVisible(combo) ? combo : GetDlgItem(dialog, kFileNameEdit);
}

std::vector<std::uint8_t> FileBytes(const std::string& utf8Path) {
    std::ifstream file(TempFolder::FromUtf8(utf8Path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SystemDialogs : public testing::Test {
protected:
    SystemDialogs() : window_(doc_, dialogs_, [] { return std::string(","); }) { window_.Show(SW_SHOWNORMAL); }

    [[nodiscard]] HWND Control(int id) const { return GetDlgItem(static_cast<HWND>(window_.Handle()), id); }
    void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

    // Clicks `button`; in the dialog titled `title` that it opens, types
    // `name` (or, when empty, cancels) after noting what the dialog showed.
    FileDialogSeen ClickAndAnswerDialog(int button, const std::wstring& title, const std::wstring& name) {
        FileDialogSeen seen;
        auto answered = WhenWindowAppears(title, [&seen, &name](HWND dialog) {
            seen.fileName = WindowText(FileNameField(dialog));
            seen.fileType = WindowText(GetDlgItem(dialog, kFileTypeList));
            if (name.empty()) {
                PressButton(dialog, IDCANCEL);
                return;
            }
            SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
            PressButton(dialog, IDOK);
        });
        Click(button);
        EXPECT_TRUE(answered.get()) << "no dialog \"" << Utf8(title) << "\"";
        return seen;
    }

    TempFolder folder_;
    TrackDocument doc_;
    Win32CommonDialogService dialogs_;
    Win32FrmMain window_;
};

TEST_F(SystemDialogs, LoadOptimizeAndSaveANameWithUmlautAndCjk) {
    // Folder and file names with "ü" and CJK characters: outside every single-byte code page.
    const std::string folder = folder_.Path("Bahnen \u00fc\u8ECC");
    std::filesystem::create_directories(TempFolder::FromUtf8(folder));
    const std::string track = folder + "\\Bahn-\u00fc-\u8ECC\u9053.vktrack";
    ASSERT_NO_FATAL_FAILURE(WriteTrack(TrackWithTubes(247, 740), track));

    const FileDialogSeen open = ClickAndAnswerDialog(kBtnLoadId, L"Load Track...", Wide(track));
    EXPECT_EQ(open.fileName, L"");
    EXPECT_EQ(open.fileType, L"Varkosia Tracks (*.vktrack)");
    ASSERT_EQ(window_.Logic().State(), WindowState::Loaded);
    EXPECT_EQ(window_.Logic().TrackFileName(), track);

    Click(kBtnModId);
    EXPECT_EQ(Utf8(WindowText(Control(kText1Id))),
              "Original Track had 1,234 Supports\r\nOptimized Track has 987 Supports");

    // Typed without the extension: the dialog adds its default one.
    const std::string saved = folder + "\\Optimiert-\u00fc-\u8ECC";
    const FileDialogSeen save = ClickAndAnswerDialog(kBtnSaveId, L"Save Track As...", Wide(saved));
    EXPECT_NE(save.fileName, L"") << "starts from the loaded track's name";
    EXPECT_EQ(save.fileType, L"Varkosia Tracks (*.vktrack)");
    EXPECT_EQ(window_.Logic().TrackFileName(), saved + ".vktrack");

    TrackDocument expected;
    ASSERT_TRUE(LoadTrackFile(expected, track));
    OptimizeSupports(expected);
    std::vector<std::uint8_t> expectedBytes;
    ASSERT_TRUE(BuildTrackImage(expected, expectedBytes));
    EXPECT_EQ(FileBytes(saved + ".vktrack"), expectedBytes);
}

TEST_F(SystemDialogs, CancelKeepsTheStateAndABadFileShowsTheLoadErrorBox) {
    const std::string bad = folder_.Path("bad.vktrack");
    std::ofstream(TempFolder::FromUtf8(bad), std::ios::binary) << "KSRV and then nothing useful";

    ClickAndAnswerDialog(kBtnLoadId, L"Load Track...", L"");
    EXPECT_EQ(window_.Logic().State(), WindowState::Start);
    EXPECT_EQ(window_.Logic().TrackFileName(), "");

    MessageBoxContent box;
    auto closed = WhenWindowAppears(L"Load Error", [&box](HWND shown) {
        box = ReadMessageBox(shown);
        PressButton(shown, IDOK);
    });
    ClickAndAnswerDialog(kBtnLoadId, L"Load Track...", Wide(bad));
    ASSERT_TRUE(closed.get());
    EXPECT_EQ(Utf8(box.text).rfind("Error Loading Track File!", 0), 0u) << Utf8(box.text);
    EXPECT_TRUE(box.exclamationIcon);
    EXPECT_EQ(window_.Logic().State(), WindowState::Failed);
}

}  // namespace
}  // namespace vk::test
