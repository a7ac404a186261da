// The main window on Qt Widgets: lays out the form design, forwards the button
// clicks, their keys, dropped files and the About item to MainWindowLogic and
// shows what the logic asks for.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

#include "app/main_window_logic.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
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

    // Opens local files as the logic's OpenTrackFiles does, once the event
    // loop runs: the files named on the command line, and those dropped.
    void OpenFiles(const QStringList& files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Files dragged over the text box load too, instead of pasting their names.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetStatusText(const std::string& text) override;
    void AppendStatusText(const std::string& text) override;
    void RepaintStatusText() override;
    void SetOptimizeEnabled(bool enabled) override;
    void SetSaveEnabled(bool enabled) override;
    void ShowWarning(const WarningBox& box) override;
    void ShowInformation(const InformationBox& box) override;
    std::int32_t WindowHandle() override;

    QPushButton* btnLoad_;
    QPushButton* btnMod_;
    QPushButton* btnSave_;
    QPlainTextEdit* Text1_;
    MessageBoxRunner runMessageBox_;
    MainWindowLogic logic_;
};

}  // namespace vk
