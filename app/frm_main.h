// The main window on Qt Widgets: lays out the form design, forwards the three
// button clicks to MainWindowLogic and shows what the logic asks for.
#pragma once

#include <QWidget>

#include <functional>

#include "app/main_window_logic.h"

class QMessageBox;
class QPlainTextEdit;
class QPushButton;

namespace vk {

class frmMain final : public QWidget, private MainWindowView {
    Q_OBJECT

public:
    // Shows a prepared message box and returns once it is closed. The default
    // runs it modally; tests pass a runner that reads and closes it instead.
    using MessageBoxRunner = std::function<void(QMessageBox&)>;

    // `doc` and `dialogs` must outlive the window.
    frmMain(TrackDocument& doc, CommonDialogService& dialogs, MessageBoxRunner runMessageBox = {},
            QWidget* parent = nullptr);

    [[nodiscard]] const MainWindowLogic& Logic() const { return logic_; }

private:
    void SetStatusText(const std::string& text) override;
    void AppendStatusText(const std::string& text) override;
    void RepaintStatusText() override;
    void SetOptimizeEnabled(bool enabled) override;
    void SetSaveEnabled(bool enabled) override;
    void ShowWarning(const WarningBox& box) override;
    std::int32_t WindowHandle() override;

    QPushButton* btnLoad_;
    QPushButton* btnMod_;
    QPushButton* btnSave_;
    QPlainTextEdit* Text1_;
    MessageBoxRunner runMessageBox_;
    MainWindowLogic logic_;
};

}  // namespace vk
