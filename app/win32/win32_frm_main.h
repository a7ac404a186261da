// The main window on Win32: lays out the form design at the monitor's DPI,
// forwards the button clicks, their keys, dropped files and the About item
// to MainWindowLogic and shows what the logic asks for. Windows' own headers
// stay in the .cpp file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_logic.h"

namespace vk {

// The controls' identifiers: the buttons' WM_COMMAND ids, and what tests
// pass to GetDlgItem to find a control.
enum Win32ControlId : int {
    kBtnLoadId = 101,
    kBtnModId = 102,
    kBtnSaveId = 103,
    kText1Id = 104,
};

// The WM_SYSCOMMAND id of "About VK-Strutwise…" in the system menu (the
// system keeps the lowest four bits for itself).
inline constexpr unsigned kAboutCommandId = 0x0110;

class Win32FrmMain {
public:
    // Creates frmMain hidden. `doc` and `dialogs` must outlive the window.
    // Without `thousandsSeparator` the count lines use the user's locale's.
    Win32FrmMain(TrackDocument& doc, CommonDialogService& dialogs, ThousandsSeparator thousandsSeparator = {});
    ~Win32FrmMain();  // destroys the window if the user has not closed it
    Win32FrmMain(const Win32FrmMain&) = delete;
    Win32FrmMain& operator=(const Win32FrmMain&) = delete;

    void Show(int showCommand);
    // Opens the files as the logic's OpenTrackFiles does: the ones named on
    // the program's command line (see FilesOnCommandLine).
    void OpenFiles(const std::vector<std::string>& files);
    // Runs the window's messages, with keyboard navigation between the
    // controls, Alt+letter for the buttons and Ctrl+O and Ctrl+S, until the
    // window is closed; returns the exit code.
    int RunMessageLoop();
    // Handles the messages waiting now, as RunMessageLoop does, and returns.
    void RunWaitingMessages();

    [[nodiscard]] void* Handle() const;  // the HWND of frmMain
    [[nodiscard]] const MainWindowLogic& Logic() const;

    class Window;  // the window procedure's side, in the .cpp file

private:
    std::unique_ptr<Window> window_;
};

}  // namespace vk
