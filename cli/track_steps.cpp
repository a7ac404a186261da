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
    const SlowStepNote note(err, "loading " + PrintableName(name));
    TrackResult result = LoadTrackFile(doc, name, walk);
    if (!result) {
        WriteFailure(err, "Error Loading Track File!", FileTask::Load, name, result);
        return false;
    }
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
    const std::string target = SavedTrackFileName(name);
    const SlowStepNote note(err, "saving " + PrintableName(target));
    const TrackResult result = begun != nullptr ? begun->finish() : SaveTrackFile(doc, name);
    if (!result) {
        WriteFailure(err, "Error Saving Track File!", FileTask::Save, target, result);
        return false;
    }
    for (const std::string& warning : result.warnings) {
        err << "warning: " << PrintableName(target) << ": " << warning << '\n';
    }
    return true;
}

std::optional<std::uint64_t> FileSizeOnDisk(const std::string& name) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(PathFromUtf8(name), ec);
    if (ec) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}

void ReportSavedFile(const std::string& name, std::ostream& out) {
    const std::string target = SavedTrackFileName(name);
    out << "Saved " << PrintableName(target);
    if (const auto size = FileSizeOnDisk(target)) {
        out << " (" << *size << " bytes)";
    }
    out << '\n';
}

SlowStepNote::SlowStepNote(std::ostream& err, std::string what)
    : err_(err), what_(std::move(what)), start_(std::chrono::steady_clock::now()) {}

SlowStepNote::~SlowStepNote() {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
    if (took.count() > 1.0) {
        const long long tenths = std::llround(took.count() * 10.0);
        err_ << "strutwise: " << what_ << " took " << tenths / 10 << '.' << tenths % 10 << " s\n";
    }
}

}  // namespace vk
