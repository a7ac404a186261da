// What the main window's commands need from the toolkit: the status text, the
// two dependent buttons, warning and information boxes and a handle to own
// the dialogs.
#pragma once

#include <cstdint>
#include <string>

namespace vk {

// A modal box with the warning icon and a single OK button.
struct WarningBox {
    std::string text;  // the system's own message, shown first
    std::string caption;
    std::string informativeText;  // the precise reason, shown under the text
};

// A modal box with the information icon and a single OK button.
struct InformationBox {
    std::string text;  // the headline, shown first
    std::string caption;
    std::string informativeText;  // the details, shown under the text
};

class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    // Texts are UTF-8; "\r\n" is a line break.
    virtual void SetStatusText(const std::string& text) = 0;      // replaces Text1's whole text
    virtual void AppendStatusText(const std::string& text) = 0;   // after what Text1 holds now
    virtual void RepaintStatusText() = 0;                         // paints Text1 at once
    virtual void SetOptimizeEnabled(bool enabled) = 0;            // btnMod
    virtual void SetSaveEnabled(bool enabled) = 0;                // btnSave
    virtual void ShowWarning(const WarningBox& box) = 0;          // returns once it is closed
    virtual void ShowInformation(const InformationBox& box) = 0;  // returns once it is closed
    virtual std::int32_t WindowHandle() = 0;                      // owner of the dialogs
};

}  // namespace vk
