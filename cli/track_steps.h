// Loading and saving a track for a command, with the window's messages on
// failure ("Error Loading Track File!", "Error Saving Track File!") followed by
// the window's lines of FailureText (the file, what happened, the system's
// words, what to do), and a note on `err` when a step took long enough for
// the user to wonder.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "trackio/document.h"
#include "trackio/early_track_save.h"
#include "trackio/track_file.h"

namespace vk {

// Loads `name` into `doc` exactly as the window does. On failure writes the
// message to `err` and returns false. What the load passed over and a save
// would leave out goes to `err` as one "note: ..." line each, unless the
// caller takes the result in `loaded` to show it itself.
bool LoadTrackForCommand(TrackDocument& doc, const std::string& name, std::ostream& err, ChunkWalk* walk = nullptr,
                         TrackResult* loaded = nullptr);

// Saves `doc` as the window does; the file written is SavedTrackFileName(name).
// On failure writes the message to `err` and returns false; the target file is
// then as it was before. A save that succeeded with a warning writes it to
// `err` as "warning: NAME: ..." and returns true.
// With `begun`, the save begun early for the same name is finished instead.
bool SaveTrackForCommand(TrackDocument& doc, const std::string& name, std::ostream& err,
                         EarlyTrackSave* begun = nullptr);

// SaveTrackForCommand in its two steps, for a caller that does other work
// between them (a batch hands the commit to a thread that waits for the
// disk): the write to a temporary file, then its commit. Together they print
// what SaveTrackForCommand prints, in the same order.
class TrackSaveForCommand {
public:
    explicit TrackSaveForCommand(const std::string& name);

    // Writes `doc` (or finishes `begun`) to the temporary file; on failure
    // writes the message to `err` and returns false.
    bool write(TrackDocument& doc, std::ostream& err, EarlyTrackSave* begun = nullptr);
    // Puts the written file in place; on failure writes the message to `err`
    // and returns false, the target then being as it was. Only after write().
    bool commit(std::ostream& err);

private:
    std::string name_;
    std::string target_;
    WrittenTrackFile written_;
    std::vector<std::string> warnings_;
    std::chrono::steady_clock::duration writeTook_{};
};

// The size of a file on disk, or nothing when it cannot be read.
std::optional<std::uint64_t> FileSizeOnDisk(const std::string& name);

// Writes "Saved NAME (N bytes)" for the file that SaveTrackForCommand wrote.
void ReportSavedFile(const std::string& name, std::ostream& out);

// Measures one step of a command; when it took over a second, a short line on
// `err` says so, so that work on a large track does not look stuck.
class SlowStepNote {
public:
    SlowStepNote(std::ostream& err, std::string what,
                 std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());
    ~SlowStepNote();
    SlowStepNote(const SlowStepNote&) = delete;
    SlowStepNote& operator=(const SlowStepNote&) = delete;

private:
    std::ostream& err_;
    std::string what_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace vk
