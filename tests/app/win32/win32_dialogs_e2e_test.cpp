// The whole road through the system's own dialogs: the window's buttons and
// keys open the real GetOpenFileNameW and GetSaveFileNameW dialogs and
// MessageBoxW, a helper thread types a name into each dialog and presses its
// buttons, and the saved file is compared byte for byte with what the track
// should become. vk-strutwise.exe itself runs too, started with a track as
// "Open with" starts it.
#include "app/win32/win32_frm_main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/win32_common_dialog_service.h"
#include "fileio/utf8_path.h"
#include "optimizer/optimizer.h"
#include "tests/app/test_tracks.h"
#include "tests/app/win32/modal_operator.h"
#include "tests/support/scratch_folder.h"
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

// The field that holds the name is the combo box where the dialog shows one, and otherwise the
// plain edit control.
HWND FileNameField(HWND dialog) {
    const HWND combo = GetDlgItem(dialog, kFileNameCombo);
    return combo != nullptr && IsWindowVisible(combo) ? combo : GetDlgItem(dialog, kFileNameEdit);
}

// The stream buffer is read directly, so no byte is skipped as white space or translated. A file
// that cannot be opened gives an empty vector, which then differs from any real track image.
std::vector<std::uint8_t> FileBytes(const std::string& utf8Path) {
    std::ifstream file(PathFromUtf8(utf8Path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The real window on the real dialog service, shown before each test. Members are built in the
// order of their declaration, so window_ stands last: its constructor is given doc_ and dialogs_.
class SystemDialogs : public testing::Test {
protected:
    SystemDialogs() : window_(doc_, dialogs_, [] { return std::string(","); }) { window_.Show(SW_SHOWNORMAL); }

    [[nodiscard]] HWND Control(int id) const { return GetDlgItem(static_cast<HWND>(window_.Handle()), id); }
    // BM_CLICK is sent, so this returns when the button's handler is done. If the handler opens a
    // modal dialog, the test's thread stays in here until that dialog closes.
    void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

    // Clicks `button`; in the dialog titled `title` that it opens, types
    // `name` (or, when empty, cancels) after noting what the dialog showed.
    FileDialogSeen ClickAndAnswerDialog(int button, const std::wstring& title, const std::wstring& name) {
        FileDialogSeen seen;
        // The helper has to be waiting before Click blocks this thread. It uses `seen` and `name`
        // by reference, which holds because get() below waits for it before this function returns.
        auto answered = WhenWindowAppears(title, [&seen, &name](HWND dialog) {
            seen.fileName = WindowText(FileNameField(dialog));
            seen.fileType = WindowText(GetDlgItem(dialog, kFileTypeList));
            if (name.empty()) {
                PressButton(dialog, IDCANCEL);
                return;
            }
            // This message is sent and the press after it posted, so the name is in the field
            // before the dialog handles OK.
            SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
            PressButton(dialog, IDOK);
        });
        Click(button);
        EXPECT_TRUE(answered.get()) << "no dialog \"" << Utf8(title) << "\"";
        return seen;
    }

    ScratchFolder folder_;
    TrackDocument doc_;
    Win32CommonDialogService dialogs_;
    Win32FrmMain window_;
};

TEST_F(SystemDialogs, LoadOptimizeAndSaveANameWithUmlautAndCjk) {
    // Folder and file names with "ü" and CJK characters: outside every single-byte code page.
    const std::string folder = folder_.file("Bahnen \u00fc\u8ECC");
    std::filesystem::create_directories(PathFromUtf8(folder));
    const std::string track = folder + "\\Bahn-\u00fc-\u8ECC\u9053.vktrack";
    ASSERT_NO_FATAL_FAILURE(WriteTrack(TrackWithTubes(247, 740), track));

    const FileDialogSeen open = ClickAndAnswerDialog(kBtnLoadId, L"Load Track...", Wide(track));
    EXPECT_EQ(open.fileName, L"");
    EXPECT_EQ(open.fileType, L"Varkosia Tracks (*.vktrack)");
    // Checked with ASSERT because the clicks below build on a loaded track; without one the save
    // dialog's helper would wait out its time.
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

    // The expected bytes come from the same load, optimize and build steps, run without the window
    // on the untouched source file. The comparison therefore tests the way through the window and
    // the dialogs, not whether the optimizer's result is right.
    TrackDocument expected;
    ASSERT_TRUE(LoadTrackFile(expected, track));
    OptimizeSupports(expected);
    std::vector<std::uint8_t> expectedBytes;
    ASSERT_TRUE(BuildTrackImage(expected, expectedBytes));
    EXPECT_EQ(FileBytes(saved + ".vktrack"), expectedBytes);
}

TEST_F(SystemDialogs, AltLAndCtrlOOpenTheOpenDialog) {
    const struct {
        const char* name;
        WORD modifier;
        WORD key;
    } cases[] = {{"Alt+L", VK_MENU, 'L'}, {"Ctrl+O", VK_CONTROL, 'O'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogSeen seen;
        // Started before the keys are typed, because the dialog will hold this thread inside
        // RunWaitingMessages until the helper cancels it.
        auto cancelled = WhenWindowAppears(L"Load Track...", [&seen](HWND dialog) {
            seen.fileType = WindowText(GetDlgItem(dialog, kFileTypeList));
            PressButton(dialog, IDCANCEL);
        });
        // TypeKeys only puts the keys into the input queue; RunWaitingMessages is what makes the
        // window act on them.
        TypeKeys(static_cast<HWND>(window_.Handle()), c.modifier, c.key);
        window_.RunWaitingMessages();
        EXPECT_TRUE(cancelled.get()) << "no open dialog";
        EXPECT_EQ(seen.fileType, L"Varkosia Tracks (*.vktrack)");
        // Cancelling leaves the window in Start, so the second case begins as the first did.
        EXPECT_EQ(window_.Logic().State(), WindowState::Start);
    }
}

TEST_F(SystemDialogs, CancelKeepsTheStateAndABadFileShowsTheLoadErrorBox) {
    const std::string bad = folder_.file("bad.vktrack");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the dialog is asked to open it.
    std::ofstream(PathFromUtf8(bad), std::ios::binary) << "KSRV and then nothing useful";

    // An empty name makes the helper cancel the dialog.
    ClickAndAnswerDialog(kBtnLoadId, L"Load Track...", L"");
    EXPECT_EQ(window_.Logic().State(), WindowState::Start);
    EXPECT_EQ(window_.Logic().TrackFileName(), "");

    MessageBoxContent box;
    // Two helpers run at once: this one waits for the error box, the one inside
    // ClickAndAnswerDialog for the file dialog. The box opens during the same click, before that
    // call returns, so its helper must be started first.
    auto closed = WhenWindowAppears(L"Load Error", [&box](HWND shown) {
        box = ReadMessageBox(shown);
        PressButton(shown, IDOK);
    });
    ClickAndAnswerDialog(kBtnLoadId, L"Load Track...", Wide(bad));
    ASSERT_TRUE(closed.get());
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(Utf8(box.text).rfind("Error Loading Track File!", 0), 0u) << Utf8(box.text);
    EXPECT_TRUE(box.exclamationIcon);
    EXPECT_EQ(window_.Logic().State(), WindowState::Failed);
}

// ---- vk-strutwise.exe started with a track ------------------------------------

// The window program, started with a command line, and ended when the test
// ends if it is still running.
class WindowProgram {
public:
    explicit WindowProgram(const std::wstring& arguments) {
        std::wstring program(MAX_PATH, L'\0');
        // GetModuleFileNameW gives the length without the closing zero, and the resize cuts the
        // buffer to it. The file name after the last backslash is then replaced:
        // C:\build\tests.exe becomes C:\build\vk-strutwise.exe, so the program must lie beside the
        // test.
        program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
        program = program.substr(0, program.rfind(L'\\') + 1) + L"vk-strutwise.exe";
        // By convention the first argument is the program itself; the quotes keep a path with
        // spaces in one piece.
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into the command line, so it gets the buffer of a local string
        // and not a constant.
        started_ = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process_) != FALSE;
    }
    ~WindowProgram() {
        // Without a started process there are no handles to wait for or to close.
        if (!started_) {
            return;
        }
        // A wait of 0 ms only asks whether the process is still running; one that has ended by
        // itself is not terminated.
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 1);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    [[nodiscard]] bool Started() const { return started_; }
    // 0 if the program did not start, as process_ begins zeroed.
    [[nodiscard]] DWORD Id() const { return process_.dwProcessId; }
    // The exit code once it ends within 30 seconds, or -1.
    [[nodiscard]] long ExitCode() const {
        DWORD code = 0;
        if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0 ||
            GetExitCodeProcess(process_.hProcess, &code) == FALSE) {
            return -1;
        }
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// True once `condition` holds, within 30 seconds.
bool Eventually(const std::function<bool()>& condition) {
    // 1500 tries with pauses of 20 ms make the 30 seconds; the time that `condition` itself takes
    // comes on top.
    for (int i = 0; i < 1500; ++i) {
        if (condition()) {
            return true;
        }
        Sleep(20);
    }
    return false;
}

TEST_F(SystemDialogs, TheProgramStartedWithATrackLoadsItOptimizesAndSaves) {
    const std::string track = folder_.file("Bahnh\u00f6fe \u6771\u4eac.vktrack");
    ASSERT_NO_FATAL_FAILURE(WriteTrack(TrackWithTubes(247, 740), track));

    // The quotes keep the track's name, which contains a space, a single argument.
    WindowProgram program(L"\"" + Wide(track) + L"\"");
    ASSERT_TRUE(program.Started());
    const HWND window = AwaitWindow(L"VK-Strutwise", program.Id());
    ASSERT_NE(window, nullptr);
    const auto button = [window](int id) { return GetDlgItem(window, id); };
    const auto click = [window, &button](int id) {
        // Posted to the window of the other process, so the test's thread does not wait for the
        // handler and is free while the save dialog is open. The results are polled with
        // Eventually instead.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button(id)));
    };
    // The button's enabled state can be read from outside the process and shows that the track has
    // been loaded.
    ASSERT_TRUE(Eventually([&] { return IsWindowEnabled(button(kBtnModId)) != FALSE; })) << "the track did not load";

    click(kBtnModId);
    ASSERT_TRUE(Eventually([&] { return IsWindowEnabled(button(kBtnSaveId)) != FALSE; }));
    EXPECT_EQ(Utf8(WindowText(button(kText1Id))),
              "Original Track had 1,234 Supports\r\nOptimized Track has 987 Supports");

    const std::string saved = folder_.file("Bahnh\u00f6fe \u6771\u4eac optimiert.vktrack");
    std::wstring startName;
    // The helper gets the program's process id, since by default it would look among the windows
    // of the test's own process.
    auto answered = WhenWindowAppears(
        L"Save Track As...",
        [&saved, &startName](HWND dialog) {
            startName = WindowText(FileNameField(dialog));
            // The temporary wide string lives until SendMessageW returns, and the system copies
            // the text of WM_SETTEXT into the other process.
            SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(saved).c_str()));
            PressButton(dialog, IDOK);
        },
        std::chrono::seconds(30), program.Id());
    click(kBtnSaveId);
    ASSERT_TRUE(answered.get()) << "no save dialog";
    EXPECT_NE(startName.find(L"Bahnh\u00f6fe \u6771\u4eac"), std::wstring::npos) << "starts from the loaded track";
    // The save renames its finished file into place, so the file is whole once it is there.
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(PathFromUtf8(saved)); }));

    TrackDocument expected;
    ASSERT_TRUE(LoadTrackFile(expected, track));
    OptimizeSupports(expected);
    std::vector<std::uint8_t> expectedBytes;
    ASSERT_TRUE(BuildTrackImage(expected, expectedBytes));
    EXPECT_EQ(FileBytes(saved), expectedBytes);

    // Asks the program to end by itself; an exit code of 0 then shows that it did, and was not
    // terminated by the destructor.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace
}  // namespace vk::test
