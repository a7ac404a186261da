// A command's load and save steps, with the window's messages on failure.
#include "cli/track_steps.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "fileio/utf8_path.h"
#include "text/printable_bytes.h"

namespace vk {

namespace {

void WriteFailure(std::ostream& err, const char* headline, FileTask task, const std::string& name,
                  const TrackResult& result) {
    err << headline << '\n' << FailureText(task, name, result) << '\n';
}

}  // namespace

bool LoadTrackForCommand(TrackDocument& doc, const std::string& name, std::ostream& err, ChunkWalk* walk,
                         TrackResult* loaded) {
    // Declared first and so destroyed last: on each return the time follows the failure message or
    // the notes.
    const SlowStepNote note(err, "loading " + PrintableName(name));
    TrackResult result = LoadTrackFile(doc, name, walk);
    if (!result) {
        WriteFailure(err, "Error Loading Track File!", FileTask::Load, name, result);
        return false;
    }
    // Returns at once, because the result has been moved away and must not be read for the notes
    // below.
    if (loaded != nullptr) {
        *loaded = std::move(result);
        return true;
    }
    // Success all the same, but the user must not lose these unknowingly.
    for (const std::string& line : SkippedContentNotes(result)) {
        err << "note: " << line << '\n';
    }
    return true;
}

bool SaveTrackForCommand(TrackDocument& doc, const std::string& name, std::ostream& err, EarlyTrackSave* begun) {
    TrackSaveForCommand save(name);
    // The && keeps commit() from running after a failed write, which its contract requires.
    return save.write(doc, err, begun) && save.commit(err);
}

TrackSaveForCommand::TrackSaveForCommand(const std::string& name) : name_(name), target_(SavedTrackFileName(name)) {}

bool TrackSaveForCommand::write(TrackDocument& doc, std::ostream& err, EarlyTrackSave* begun) {
    const auto start = std::chrono::steady_clock::now();
    // With `begun`, neither `doc` nor name_ is used here, so the early save must have been made
    // for the same document and name.
    TrackResult result =
        begun != nullptr ? begun->finishWriting(written_) : WriteTrackFileUncommitted(doc, name_, written_);
    if (!result) {
        // Made only on failure, with the earlier start, because commit() will then not run to
        // report the time. After a success the duration is kept for commit() instead.
        const SlowStepNote note(err, "saving " + PrintableName(target_), start);
        WriteFailure(err, "Error Saving Track File!", FileTask::Save, target_, result);
        return false;
    }
    writeTook_ = std::chrono::steady_clock::now() - start;
    warnings_ = std::move(result.warnings);
    return true;
}

// The start is set back by the time the write took: a write of 0.7 s and a commit of 0.6 s give
// one note of 1.3 s, though neither alone passes the one-second limit.
bool TrackSaveForCommand::commit(std::ostream& err) {
    // One note for the whole save, as a save in one step gives; what ran
    // between the two steps is not the save's.
    const SlowStepNote note(err, "saving " + PrintableName(target_), std::chrono::steady_clock::now() - writeTook_);
    TrackResult result = written_.commit();
    if (!result) {
        WriteFailure(err, "Error Saving Track File!", FileTask::Save, target_, result);
        return false;
    }
    // Warnings of the write come before those of the commit, and none is printed until the commit
    // succeeds, so a failed save shows only its error.
    warnings_.insert(warnings_.end(), result.warnings.begin(), result.warnings.end());
    for (const std::string& warning : warnings_) {
        err << "warning: " << PrintableName(target_) << ": " << warning << '\n';
    }
    return true;
}

std::optional<std::uint64_t> FileSizeOnDisk(const std::string& name) {
    std::error_code ec;
    // The overload with an error code does not throw, so a missing file ends as an empty result.
    const auto size = std::filesystem::file_size(PathFromUtf8(name), ec);
    if (ec) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}

void ReportSavedFile(const std::string& name, std::ostream& out) {
    const std::string target = SavedTrackFileName(name);
    out << "Saved " << PrintableName(target);
    // Without a size the line is still printed, just without the bytes: the save itself has
    // already succeeded.
    if (const auto size = FileSizeOnDisk(target)) {
        out << " (" << *size << " bytes)";
    }
    out << '\n';
}

// Keeps a reference to `err`, so the stream must outlive the note.
SlowStepNote::SlowStepNote(std::ostream& err, std::string what, std::chrono::steady_clock::time_point start)
    : err_(err), what_(std::move(what)), start_(start) {}

SlowStepNote::~SlowStepNote() {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
    if (took.count() > 1.0) {
        // Rounds to whole tenths before splitting, so that a carry reaches the seconds: 1.96 s
        // becomes 20 tenths and prints as "2.0". Integer output also leaves the stream's number
        // format out of it.
        const long long tenths = std::llround(took.count() * 10.0);
        err_ << "strutwise: " << what_ << " took " << tenths / 10 << '.' << tenths % 10 << " s\n";
    }
}

}  // namespace vk
