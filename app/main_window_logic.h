// The behaviour of frmMain, free of any toolkit: the three button handlers,
// the files given to the window, the About box, the window's state and the
// status lines. A front end supplies the view, the dialog service and the
// locale's thousands separator.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window_view.h"
#include "dialogs/common_dialog_service.h"
#include "trackio/document.h"

namespace vk {

// Which commands are enabled besides Load Track (always enabled):
// Start and Failed neither, Loaded Optimize Supports, Optimized both.
enum class WindowState { Start, Loaded, Optimized, Failed };

// The user's locale's thousands separator, asked for at each use.
using ThousandsSeparator = std::function<std::string()>;

class MainWindowLogic {
public:
    // `doc` is the track the window loads, optimizes and saves; it and the
    // other arguments must outlive this object. The view is expected to show
    // the design of form_design.h, which matches the Start state.
    MainWindowLogic(TrackDocument& doc, MainWindowView& view, CommonDialogService& dialogs,
                    ThousandsSeparator thousandsSeparator);

    void btnLoad_Click();
    void btnMod_Click();
    void btnSave_Click();

    // Loads `path` as if it had been chosen in the open dialog: it becomes
    // TrackFileName, and the same boxes and state follow.
    void OpenTrackFile(std::string path);
    // Files given to the window at once: named on its command line at start,
    // or dropped on it. The first is opened (a relative name from the current
    // folder); with several, a box says first that the window opens one track
    // at a time. Nothing happens for no file, nor while a dialog or a box of
    // the window is open.
    void OpenTrackFiles(const std::vector<std::string>& paths);
    // The About item of the window's menu.
    void ShowAbout();

    [[nodiscard]] WindowState State() const { return state_; }
    // The file name that both dialogs start from and the load and save use.
    [[nodiscard]] const std::string& TrackFileName() const { return trackFileName_; }

private:
    void EnterState(WindowState state);
    [[nodiscard]] std::int64_t TubeCount() const;

    TrackDocument& doc_;
    MainWindowView& view_;
    CommonDialogService& dialogs_;
    ThousandsSeparator thousandsSeparator_;
    std::string trackFileName_;
    WindowState state_ = WindowState::Start;
    bool busy_ = false;  // a command of the window runs, and may have a dialog or box open
};

}  // namespace vk
