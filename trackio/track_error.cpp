// One-line reasons for failed loads and saves.
#include "trackio/track_error.h"

#include <string>

#include "trackio/group_thousands.h"
#include "trackio/printable_bytes.h"

namespace vk {

namespace {

std::string DefaultReason(TrackErrorCode code) {
    switch (code) {
        case TrackErrorCode::EmptyName: return "no file name given";
        case TrackErrorCode::NoSuchFile: return "no such file";
        case TrackErrorCode::WrongExtension: return "the name does not end in \".vktrack\"";
        case TrackErrorCode::CannotRead: return "the file could not be read";
        case TrackErrorCode::WrongMagic: return "not a track file (it does not start with \"VRKS\")";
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
    return "unknown error";
}

}  // namespace

std::vector<std::string> SkippedContentNotes(const TrackResult& loaded) {
    std::vector<std::string> notes;
    for (const SkippedChunk& chunk : loaded.skippedChunks) {
        if (notes.size() == kMostNotesShown) break;
        if (chunk.count > 1) {
            notes.push_back(GroupThousands(chunk.count) + " unknown chunks \"" + PrintableBytes(chunk.tag) +
                            "\" from offset " + GroupThousands(chunk.offset) + " to " + GroupThousands(chunk.end()) +
                            ", " + GroupThousands(chunk.length) + " bytes, are not saved");
            continue;
        }
        notes.push_back("chunk \"" + PrintableBytes(chunk.tag) + "\" at offset " + GroupThousands(chunk.offset) + " (" +
                        GroupThousands(chunk.length) + (chunk.length == 1 ? " byte" : " bytes") +
                        ") is of an unknown kind and is not saved");
    }
    if (loaded.bytesAfterLastChunk > 0 && notes.size() < kMostNotesShown) {
        const std::int64_t n = loaded.bytesAfterLastChunk;
        notes.push_back(GroupThousands(n) +
                        (n == 1 ? " byte after the last chunk is" : " bytes after the last chunk are") + " not saved");
    }
    // A hostile file may hold millions of parts; the user needs the first
    // few and how many there are, not a wall of lines.
    const std::int64_t parts = loaded.skippedChunks.runCount() + (loaded.bytesAfterLastChunk > 0 ? 1 : 0);
    if (const std::int64_t notShown = parts - static_cast<std::int64_t>(notes.size()); notShown > 0) {
        notes.push_back("\u2026 and " + GroupThousands(notShown) + (notShown == 1 ? " more part" : " more parts") +
                        " not shown");
    }
    return notes;
}

std::string TrackError::message() const {
    std::string where = PrintableBytes(chunk);
    const auto append = [&where](const std::string& part) {
        if (!where.empty()) where += ' ';
        where += part;
    };
    if (record >= 0) append("record " + GroupThousands(record));
    if (offset >= 0) {
        append((code == TrackErrorCode::NotAChunkTag ? "no chunk starts at offset " : "at offset ") +
               GroupThousands(offset));
    }
    const std::string reason = detail.empty() ? DefaultReason(code) : detail;
    return where.empty() ? reason : where + ": " + reason;
}

}  // namespace vk
