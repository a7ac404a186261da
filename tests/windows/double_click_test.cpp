// strutwise.exe without arguments, started as Windows starts it: by a
// double-click (alone on a new console that is its input), from a Command
// Prompt (sharing the console with cmd) and with its input from a file. Only
// the first shows the help and waits for a key; the others fail at once with
// the usage error, as on Linux. wine gives a console input only to a console
// that has a window, so this runs on the X display of the window tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_folder.h"
#include "text/wide_text.h"

namespace vk::test {
namespace {

constexpr const char* kNote = "This is a command-line program: run it from a Command Prompt or PowerShell.";
constexpr const char* kPressAnyKey = "Press any key to close this window.";
constexpr const char* kMissingCommand = "strutwise: a command is needed.";

// A started process and whatever it starts, all ended at the end of the test
// whatever happened: a strutwise.exe that wrongly waits for a key must not
// outlive it.
class StartedProcess {
public:
    StartedProcess(std::wstring commandLine, STARTUPINFOW startup) : job_(::CreateJobObjectW(nullptr, nullptr)) {
        startup.cb = sizeof startup;
        const BOOL inherit = (startup.dwFlags & STARTF_USESTDHANDLES) != 0 ? TRUE : FALSE;
        started_ = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inherit,
                                    CREATE_NEW_CONSOLE | CREATE_SUSPENDED, nullptr, nullptr, &startup, &process_) != 0;
        if (started_) {
            ::AssignProcessToJobObject(job_, process_.hProcess);
            ::ResumeThread(process_.hThread);
        }
    }
    ~StartedProcess() {
        ::TerminateJobObject(job_, 99);
        ::CloseHandle(job_);
        if (!started_) return;
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    bool started() const { return started_; }
    DWORD id() const { return process_.dwProcessId; }
    // Whether the process ends within `milliseconds`.
    bool endsWithin(DWORD milliseconds) const {
        return ::WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
    // The exit code, or -1 when the process has not ended within 30 seconds.
    long exitCode() const {
        DWORD code = 0;
        if (!endsWithin(30000)) return -1;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    HANDLE job_;
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

// The full Windows form of a path, quoted: "Z:\\..." for the build's "/work/...".
std::wstring Quoted(const std::string& path) {
    wchar_t full[MAX_PATH]{};
    ::GetFullPathNameW(WideFromUtf8(path).c_str(), MAX_PATH, full, nullptr);
    return L"\"" + std::wstring(full) + L"\"";
}

HANDLE Inheritable(HANDLE handle) {
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

// Reads `pipe` until `text` has come or the writer has closed it.
std::string ReadUntil(HANDLE pipe, const std::string& text) {
    std::string read;
    char buffer[4096];
    DWORD count = 0;
    while (read.find(text) == std::string::npos && ::ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) &&
           count > 0) {
        read.append(buffer, count);
    }
    return read;
}

// Types a key on the console that this process is attached to.
void PressKey(wchar_t key) {
    const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
        KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
        records[i].EventType = KEY_EVENT;
        event.bKeyDown = i == 0 ? TRUE : FALSE;
        event.wRepeatCount = 1;
        event.wVirtualKeyCode = static_cast<WORD>(::VkKeyScanW(key) & 0xFF);
        event.uChar.UnicodeChar = key;
    }
    DWORD written = 0;
    EXPECT_TRUE(::WriteConsoleInputW(input, records, 2, &written));
    ::CloseHandle(input);
}

// Its input is the new console, which it has to itself; its output comes
// through a pipe, so that the test reads it without joining the console,
// which would make strutwise.exe no longer alone on it.
TEST(DoubleClick, AloneOnItsNewConsoleItShowsTheHelpAndWaitsForAKey) {
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    ASSERT_TRUE(::CreatePipe(&outRead, &outWrite, nullptr, 0));
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;  // a new console fills it in with its own input
    startup.hStdOutput = Inheritable(outWrite);
    startup.hStdError = outWrite;
    StartedProcess strutwise(Quoted(STRUTWISE_EXE), startup);
    ::CloseHandle(outWrite);
    ASSERT_TRUE(strutwise.started());

    const std::string shown = ReadUntil(outRead, kPressAnyKey);
    ::CloseHandle(outRead);
    EXPECT_EQ(shown.rfind("Loads, checks, optimizes", 0), 0U) << shown;
    EXPECT_NE(shown.find("Usage: strutwise [OPTIONS] COMMAND"), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string(kNote) + "\n" + kPressAnyKey), std::string::npos) << shown;
    EXPECT_FALSE(strutwise.endsWithin(1000)) << "it must wait for a key";

    // Now it waits, this process may join the console and press a key; again
    // should the key come before strutwise.exe has cleared the typed-ahead ones.
    ::FreeConsole();
    ASSERT_TRUE(::AttachConsole(strutwise.id())) << ::GetLastError();
    for (int tries = 0; tries < 10 && !strutwise.endsWithin(0); ++tries) {
        PressKey(L'x');
        strutwise.endsWithin(2000);
    }
    ::FreeConsole();
    EXPECT_EQ(strutwise.exitCode(), 0);
}

// Neither a Command Prompt, which shares the console, nor input from a file
// is a double-click: the usage error, at once.
TEST(DoubleClick, FromACommandPromptOrWithInputFromAFileItFailsAtOnce) {
    const ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path();
    const std::string out = (folder / "cmd-out.txt").string();
    const std::string err = (folder / "cmd-err.txt").string();
    const std::string nulErr = (folder / "nul-err.txt").string();
    const auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    {
        SCOPED_TRACE("cmd /c strutwise.exe");
        StartedProcess cmd(
            L"cmd.exe /c \"" + Quoted(STRUTWISE_EXE) + L" >" + Quoted(out) + L" 2>" + Quoted(err) + L"\"", {});
        ASSERT_TRUE(cmd.started());
        EXPECT_EQ(cmd.exitCode(), 2);
        EXPECT_EQ(read(out), "");
        EXPECT_EQ(read(err).rfind(kMissingCommand, 0), 0U) << read(err);
    }
    {
        SCOPED_TRACE("strutwise.exe <NUL");
        const HANDLE nul =
            ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const HANDLE errFile = ::CreateFileW(WideFromUtf8(nulErr).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup{};
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = Inheritable(nul);
        startup.hStdOutput = Inheritable(errFile);
        startup.hStdError = errFile;
        StartedProcess strutwise(Quoted(STRUTWISE_EXE), startup);
        ::CloseHandle(nul);
        ::CloseHandle(errFile);
        ASSERT_TRUE(strutwise.started());
        EXPECT_EQ(strutwise.exitCode(), 2);
        EXPECT_EQ(read(nulErr).rfind(kMissingCommand, 0), 0U) << read(nulErr);
    }
}

}  // namespace
}  // namespace vk::test
