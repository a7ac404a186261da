// The command handlers of frmMain and the window's state between them.
#include "app/main_window_logic.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/command_line_place.h"
#include "app/window_boxes.h"
#include "dialogs/file_dialog.h"
#include "fileio/utf8_path.h"
#include "optimizer/optimization_report.h"
#include "optimizer/optimizer.h"
#include "text/group_thousands.h"
#include "text/share_of_file.h"
#include "trackio/track_error.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

const std::string kTrackFilter = "Varkosia Tracks (*.vktrack)|*.vktrack";
const std::string kTrackExtension = "vktrack";

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Marks the window busy while a command runs: its dialogs and boxes run the
// toolkit's events, so a drop can arrive in the middle of it.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    bool was_;
};

// A name given on a command line may be relative; the dialogs and the status
// need the whole name.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
    return path.empty() || error ? path : Utf8FromPath(absolute);
}

// The Load Warning's first line: how much of the file a save would lose, and
// plainly so when that is most of it.
std::string LoadWarningLine(const TrackResult& loaded) {
    const std::int64_t lost = SkippedBytes(loaded);
    const std::string share = ShareOfFile(lost, loaded.fileSize);
    if (share.empty()) return "The track was loaded, but these parts of the file will not be saved:";
    if (lost > loaded.fileSize - lost) {
        return "Most of this track (" + share +
               ") will be lost if you save it: these parts of the file cannot be saved:";
    }
    return "The track was loaded, but these parts of the file will not be saved (" + GroupThousands(lost) +
           (lost == 1 ? " byte, " : " bytes, ") + share + " of the file):";
}

}  // namespace

MainWindowLogic::MainWindowLogic(TrackDocument& doc, MainWindowView& view, CommonDialogService& dialogs,
                                 ThousandsSeparator thousandsSeparator)
    : doc_(doc), view_(view), dialogs_(dialogs), thousandsSeparator_(std::move(thousandsSeparator)) {}

void MainWindowLogic::btnLoad_Click() {
    const BusyScope busy(busy_);
    std::string fileTitle;
    bool readOnly = false;
    std::int32_t filterIndex = 1;
    std::int32_t flags = 0;
    if (!ShowOpenDialog(dialogs_, trackFileName_, fileTitle, true, readOnly, true, kTrackFilter, filterIndex,
                        std::nullopt, "Load Track...", kTrackExtension, view_.WindowHandle(), flags)) {
        return;
    }
    OpenTrackFile(trackFileName_);
}

void MainWindowLogic::OpenTrackFile(std::string path) {
    const BusyScope busy(busy_);
    trackFileName_ = std::move(path);
    const TrackResult result = LoadTrackFile(doc_, trackFileName_);
    if (result) {
        // Loaded, but a later save would drop parts of the file: the user
        // hears of it now, not when the parts are gone.
        if (const std::vector<std::string> notes = SkippedContentNotes(result); !notes.empty()) {
            view_.ShowWarning({LoadWarningLine(result), "Load Warning", JoinLines(notes)});
        }
        EnterState(WindowState::Loaded);
        return;
    }
    view_.ShowWarning({"Error Loading Track File!", "Load Error", FailureText(FileTask::Load, trackFileName_, result)});
    EnterState(WindowState::Failed);
}

void MainWindowLogic::OpenTrackFiles(const std::vector<std::string>& paths) {
    if (busy_ || paths.empty()) {
        return;
    }
    const BusyScope busy(busy_);
    std::string first = Absolute(paths.front());
    if (paths.size() > 1) {
        view_.ShowInformation(OneTrackAtATimeBox(paths.size(), first, CommandLineBesideThisProgram()));
    }
    OpenTrackFile(std::move(first));
}

void MainWindowLogic::ShowAbout() {
    const BusyScope busy(busy_);
    view_.ShowInformation(AboutBox(CommandLineBesideThisProgram()));
}

void MainWindowLogic::btnMod_Click() {
    if (OptimizerRunsOn(doc_)) {
        view_.SetStatusText(OriginalCountLine(TubeCount(), thousandsSeparator_()));
        // The run can take a while and the window is blocked meanwhile.
        view_.RepaintStatusText();
        OptimizeSupports(doc_);
    }
    view_.AppendStatusText("\r\n" + OptimizedCountLine(TubeCount(), thousandsSeparator_()));
    EnterState(WindowState::Optimized);
}

void MainWindowLogic::btnSave_Click() {
    const BusyScope busy(busy_);
    std::string fileTitle;
    std::int32_t filterIndex = 1;
    std::int32_t flags = 0;
    if (!ShowSaveDialog(dialogs_, trackFileName_, fileTitle, true, kTrackFilter, filterIndex, std::nullopt,
                        "Save Track As...", kTrackExtension, view_.WindowHandle(), flags)) {
        return;
    }
    // A failed save must not look like success; the file on disk is untouched
    // and the buttons stay as they are, so the user can try another place.
    const TrackResult result = SaveTrackFile(doc_, trackFileName_);
    const std::string target = SavedTrackFileName(trackFileName_);
    if (!result) {
        view_.ShowWarning({"Error Saving Track File!", "Save Error", FailureText(FileTask::Save, target, result)});
        return;
    }
    // The track is in place; only making it safe from a power cut failed.
    for (const std::string& warning : result.warnings) {
        std::string reason = target;
        reason.append(": ").append(warning);
        view_.ShowWarning({"The track was saved, with a warning.", "Save Warning", std::move(reason)});
    }
}

void MainWindowLogic::EnterState(WindowState state) {
    state_ = state;
    view_.SetOptimizeEnabled(state == WindowState::Loaded || state == WindowState::Optimized);
    view_.SetSaveEnabled(state == WindowState::Optimized);
}

std::int64_t MainWindowLogic::TubeCount() const { return static_cast<std::int64_t>(doc_.tube.tubes.size()); }

}  // namespace vk
