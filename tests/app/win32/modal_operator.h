// Plays the user's part in a modal window (a file dialog, a message box)
// while the test's thread is blocked inside it: a helper thread waits for the
// window to appear, reads it and presses its buttons.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace vk::test {

// Once a visible top-level window of the process `process` (by default this
// one) with the caption `title` appears, runs `act` on it on a helper thread
// and waits for it to close. The future gives true when it did. If the window
// does not appear in time, or stays open, every dialog of that process is
// cancelled so that the test's thread is not left hanging, and the future
// gives false.
std::future<bool> WhenWindowAppears(std::wstring title, std::function<void(HWND)> act,
                                    std::chrono::seconds timeout = std::chrono::seconds(30),
                                    DWORD process = GetCurrentProcessId());

// The visible top-level window of `process` with the caption `title`, once it
// appears within `timeout`; nullptr if it does not.
HWND AwaitWindow(const std::wstring& title, DWORD process, std::chrono::seconds timeout = std::chrono::seconds(30));

// Presses `modifier` (VK_MENU for Alt, VK_CONTROL) and `key` together and
// lets them go, as a user types, to `window` brought to the front. The keys
// wait in the queue of the window's thread until its message loop runs.
void TypeKeys(HWND window, WORD modifier, WORD key);

// Presses the dialog's button `id` as a click would, without waiting for the
// dialog's thread (which may open a further modal window).
void PressButton(HWND dialog, int id);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
std::vector<HWND> ChildWindows(HWND parent);

// What a message box shows.
struct MessageBoxContent {
    std::wstring caption;
    std::wstring text;
    bool exclamationIcon = false;
    bool informationIcon = false;
    std::vector<int> buttonIds;  // of its push buttons
    HWND owner = nullptr;
};
MessageBoxContent ReadMessageBox(HWND box);

// The UTF-8 form of a wide text, for comparing with the program's own texts.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

}  // namespace vk::test
