// One-line reasons for failed loads and saves.
#include "trackio/track_error.h"

#include <string>

#include "text/group_thousands.h"
#include "text/printable_bytes.h"
#include "text/share_of_file.h"

namespace vk {

namespace {

// Turns the outcome of a load or a save into English text for the user. For a failure, FailureText
// builds the whole message around the one line that TrackError::message() composes from the
// error's place and reason; the fixed reasons below serve only when an error brings no detail of
// its own. For a load that passed something over, SkippedContentNotes describes the parts in a
// bounded number of lines, while SkippedBytes gives their exact total. Nothing here keeps state or
// changes the result it is given.
std::string DefaultReason(TrackErrorCode code) {
    switch (code) {
        case TrackErrorCode::EmptyName: return "no file name given";
        case TrackErrorCode::NoSuchFile: return "no such file";
        case TrackErrorCode::WrongExtension: return "the name does not end in \".vktrack\"";
        case TrackErrorCode::CannotRead: return "the file could not be read";
        case TrackErrorCode::WrongMagic: return "it is not a track file (it does not start with \"VRKS\")";
        case TrackErrorCode::Truncated: return "the file ends early";
        case TrackErrorCode::NegativeCount: return "a record count is negative";
        case TrackErrorCode::CountTooLarge: return "a record count is larger than the file";
        case TrackErrorCode::NegativeSkipSize: return "an unknown chunk has a negative size";
        case TrackErrorCode::NotAChunkTag: return "no chunk tag where a chunk should start";
        case TrackErrorCode::SizeOverflow: return "the track is too large for a track file";
        case TrackErrorCode::InconsistentDocument: return "a list disagrees with its count";
        case TrackErrorCode::CannotWrite: return "the file could not be written";
        case TrackErrorCode::OutOfMemory: return "not enough memory for the track";
    }
    // Reached only by a value that is no enumerator. The switch has no default label, so a
    // compiler that checks enum switches can report a new code that lacks a reason.
    return "unknown error";
}

// "91 % of the file" for `bytes` of the file loaded, after `before`; empty
// when the file's size is not known.
std::string Share(const TrackResult& loaded, std::int64_t bytes, const char* before) {
    // An unknown share stays wholly empty, without `before`, so callers can test it to decide
    // whether a bracket needs closing.
    const std::string share = ShareOfFile(bytes, loaded.fileSize);
    return share.empty() ? share : before + share + " of the file";
}

}  // namespace

std::vector<std::string> SkippedContentNotes(const TrackResult& loaded) {
    std::vector<std::string> notes;
    for (const SkippedChunk& chunk : loaded.skippedChunks) {
        // The loop stops at the line limit even when more runs are kept; the closing line counts
        // the rest.
        if (notes.size() == kMostNotesShown) break;
        if (chunk.count > 1) {
            // Share opens the bracket here, so the note closes it only when the share is not
            // empty. The single-chunk note below has its own brackets and passes a comma instead.
            const std::string share = Share(loaded, chunk.length, " (");
            notes.push_back(GroupThousands(chunk.count) + " unknown chunks \"" + PrintableBytes(chunk.tag) +
                            "\" from offset " + GroupThousands(chunk.offset) + " to " + GroupThousands(chunk.end()) +
                            ", " + GroupThousands(chunk.length) + " bytes" + share + (share.empty() ? "" : ")") +
                            ", are not saved");
            continue;
        }
        notes.push_back("chunk \"" + PrintableBytes(chunk.tag) + "\" at offset " + GroupThousands(chunk.offset) + " (" +
                        GroupThousands(chunk.length) + (chunk.length == 1 ? " byte" : " bytes") +
                        Share(loaded, chunk.length, ", ") + ") is of an unknown kind and is not saved");
    }
    // The trailing bytes compete for the same lines: after 20 run notes they get none and count as
    // one part not shown.
    if (loaded.bytesAfterLastChunk > 0 && notes.size() < kMostNotesShown) {
        const std::int64_t n = loaded.bytesAfterLastChunk;
        const std::string share = Share(loaded, n, " (");
        notes.push_back(GroupThousands(n) + (n == 1 ? " byte after the last chunk" : " bytes after the last chunk") +
                        share + (share.empty() ? "" : ")") + (n == 1 ? " is" : " are") + " not saved");
    }
    // A hostile file may hold millions of parts; the user needs the first
    // few and how many there are, not a wall of lines.
    const std::int64_t parts = loaded.skippedChunks.runCount() + (loaded.bytesAfterLastChunk > 0 ? 1 : 0);
    // With 25 runs and some trailing bytes, parts is 26 and 20 notes stand, so a 21st line reports
    // 6 more parts.
    if (const std::int64_t notShown = parts - static_cast<std::int64_t>(notes.size()); notShown > 0) {
        notes.push_back("\u2026 and " + GroupThousands(notShown) + (notShown == 1 ? " more part" : " more parts") +
                        " not shown");
    }
    return notes;
}

std::int64_t SkippedBytes(const TrackResult& loaded) {
    // The totals count every run, also those past the ones kept.
    return loaded.bytesAfterLastChunk + loaded.skippedChunks.byteCount();
}

std::string FailureText(FileTask task, const std::string& file, const TrackResult& failed) {
    std::string text = task == FileTask::Load ? "Cannot load " : "Cannot save ";
    text += file.empty() ? std::string("the track") : PrintableName(file);
    // Guards the dereference below: a result without an error yields the first line alone.
    if (!failed.error) return text + ".";
    const TrackError& error = *failed.error;
    // The full stop is added here, so a reason or detail should not end in one.
    text += ": " + error.message() + ".";
    if (error.system && !error.system->text.empty()) text += "\n" + error.system->text;
    if (!error.advice.empty()) text += "\n" + error.advice;
    for (const std::string& warning : failed.warnings) text += "\n" + warning;
    return text;
}

std::string TrackError::message() const {
    std::string reason = detail.empty() ? DefaultReason(code) : detail;
    // The reason says where: at the very start.
    if (code == TrackErrorCode::WrongMagic) return reason;
    std::string where = PrintableBytes(chunk);
    // Puts a space only between parts, so a missing chunk tag leaves no leading blank.
    const auto append = [&where](const std::string& part) {
        if (!where.empty()) where += ' ';
        where += part;
    };
    // Record 0 and offset 0 are real places; only negative values mean unknown.
    if (record >= 0) append("record " + GroupThousands(record));
    if (offset >= 0) {
        append((code == TrackErrorCode::NotAChunkTag ? "no chunk starts at offset " : "at offset ") +
               GroupThousands(offset));
    }
    // Chunk "TUBE", record 12, no offset and no detail, with code Truncated, gives "TUBE record
    // 12: the file ends early".
    return where.empty() ? reason : where + ": " + reason;
}

}  // namespace vk
