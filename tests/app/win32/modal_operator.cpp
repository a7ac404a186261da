// Finding a window of this process by its title, polled until it appears,
// and reading and pressing the controls of a box or a dialog through Win32 calls.
#include "tests/app/win32/modal_operator.h"

#include <array>
#include <thread>

#include "text/wide_text.h"

namespace vk::test {
namespace {

// The query and its answer, passed through the one LPARAM that EnumWindows hands to its callback.
// The title is borrowed and must outlive the enumeration.
struct Search {
    const std::wstring* title;
    DWORD process;
    HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM lParam) {
    auto& search = *reinterpret_cast<Search*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The text is compared last because reading it sends messages: windows of other processes and
    // hidden ones are passed over without being asked.
    if (process == search.process && IsWindowVisible(window) && WindowText(window) == *search.title) {
        search.found = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

// The first window that `find` gives within `timeout`, or nullptr.
HWND Await(std::chrono::seconds timeout, const std::function<HWND()>& find) {
    // The time is checked before each try, so with a timeout of zero `find` is not called at all.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const HWND found = find()) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

BOOL CALLBACK CloseDialog(HWND window, LPARAM lParam) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // #32770 is the window class of the system's dialogs, message boxes included. The cancel is
    // posted, not sent, so a dialog that answers it with a further modal window does not hold up
    // the enumeration.
    if (process == static_cast<DWORD>(lParam) && ClassName(window) == L"#32770") {
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
}

// Cancels every dialog of the process, also those that open while the
// others close (a question asked by a dialog that is being confirmed).
void CloseAllDialogs(DWORD process) {
    // 50 rounds with pauses of 100 ms take about five seconds; the loop does not end early when no
    // dialog is left.
    for (int round = 0; round < 50; ++round) {
        EnumWindows(CloseDialog, static_cast<LPARAM>(process));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace

HWND AwaitWindow(const std::wstring& title, DWORD process, std::chrono::seconds timeout) {
    return Await(timeout, [&title, process] {
        // Each poll starts with a fresh Search, so `found` stays nullptr unless this enumeration
        // meets the window.
        Search search{&title, process, nullptr};
        EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
        return search.found;
    });
}

std::future<bool> WhenWindowAppears(std::wstring title, std::function<void(HWND)> act, std::chrono::seconds timeout,
                                    DWORD process) {
    // std::launch::async is needed: a deferred task would first run at get(), which a test reaches
    // only after the modal call has returned. The task owns `title` and `act`, but whatever `act`
    // captured by reference must live until the future is ready.
    return std::async(std::launch::async, [title = std::move(title), act = std::move(act), timeout, process] {
        const HWND appeared = AwaitWindow(title, process, timeout);
        if (appeared == nullptr) {
            CloseAllDialogs(process);
            return false;
        }
        act(appeared);
        // Await stops at the first handle that is not null, so the lambda gives nullptr while the
        // window exists and the old handle once it is gone. The wait starts afresh here: appearing
        // and closing may each take up to `timeout`.
        const bool closed = Await(timeout, [appeared] { return IsWindow(appeared) ? nullptr : appeared; }) != nullptr;
        if (!closed) {
            CloseAllDialogs(process);
        }
        return closed;
    });
}

void PressButton(HWND dialog, int id) {
    // The same message that a clicked button sends its parent: the id in the low word, BN_CLICKED
    // in the high word and the button's handle in lParam.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void TypeKeys(HWND window, WORD modifier, WORD key) {
    SetForegroundWindow(window);
    std::array<INPUT, 4> inputs{};
    // The first two entries are presses and the last two releases, so Ctrl+O becomes Ctrl down, O
    // down, O up, Ctrl up.
    const std::array<WORD, 4> keys{modifier, key, key, modifier};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Asks for the length first and makes room for the closing zero as well. WM_GETTEXT gives the
// number of characters copied without that zero, so the resize cuts the spare one off. Sending the
// message also reads controls of another process, which GetWindowTextW does not.
std::wstring WindowText(HWND window) {
    // WM_GETTEXT is answered by the window's thread, which is inside its modal loop.
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    const auto length = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::wstring ClassName(HWND window) {
    std::array<wchar_t, 256> name{};
    // The result is 0 on failure, which gives an empty name.
    const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return {name.data(), static_cast<std::size_t>(length)};
}

// EnumChildWindows goes down the whole tree, so children of children are in the list too.
std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM lParam) {
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

MessageBoxContent ReadMessageBox(HWND box) {
    constexpr int kTextId = 0xFFFF;  // the message's static control in every message box
    MessageBoxContent content;
    content.caption = WindowText(box);
    content.text = WindowText(GetDlgItem(box, kTextId));
    content.owner = GetWindow(box, GW_OWNER);
    // System icons are shared: loading one again gives the same handle, so handles can be compared
    // below, and they must not be destroyed.
    const HICON exclamation = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_EXCLAMATION));
    const HICON information = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_INFORMATION));
    for (const HWND child : ChildWindows(box)) {
        const auto style = GetWindowLongW(child, GWL_STYLE);
        // Hidden buttons are left out, so buttonIds holds what a user could press, in the order of
        // the enumeration.
        if (ClassName(child) == L"Button" && IsWindowVisible(child)) {
            content.buttonIds.push_back(GetDlgCtrlID(child));
        } else if (ClassName(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            content.exclamationIcon = icon == exclamation;
            content.informationIcon = icon == information;
        }
    }
    return content;
}

std::string Utf8(const std::wstring& text) { return Utf8FromWide(text); }
std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

}  // namespace vk::test
