// Why a load or a save did not happen, precisely enough for a user to find the
// spot in the file: which chunk, which record, which byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fileio/platform_error.h"
#include "trackio/skipped_chunks.h"

namespace vk {

enum class TrackErrorCode {
    EmptyName,             // load: the name is empty
    NoSuchFile,            // load: no file of that name exists
    WrongExtension,        // load: the name does not end in ".vktrack"
    CannotRead,            // load: the file exists but could not be opened or read
    WrongMagic,            // load: the file does not start with "VRKS"
    Truncated,             // load: a field would pass the end of the image
    NegativeCount,         // load: a record count or grid size below zero
    CountTooLarge,         // load: a count whose records cannot fit in the bytes left
    NegativeSkipSize,      // load: an unknown chunk with a negative size field
    NotAChunkTag,          // load: where a chunk should start, the bytes are no tag
    SizeOverflow,          // save: a computed size passes the int32 range
    InconsistentDocument,  // save: a list disagrees with the count beside it
    CannotWrite,           // save: the file system refused a step of the save
    OutOfMemory,           // load or save: the track does not fit in memory
};

struct TrackError {
    TrackErrorCode code = TrackErrorCode::Truncated;
    std::string chunk;         // tag of the chunk being read or written, or empty
    std::int64_t record = -1;  // index of the record in that chunk's list, or -1
    std::int64_t offset = -1;  // byte offset in the file image, or -1
    std::string detail;        // the rest of the reason, in plain words
    // When the file system refused: the platform's own code and words for it.
    std::optional<PlatformError> system = std::nullopt;
    std::string advice = {};  // what the user can do about it, or empty

    // One line such as
    // "TUBE record 12: needs 48 bytes at offset 4,812, the file ends at 4,800"
    // or "the disk is full": the reason without the file's name and without
    // the system's words.
    [[nodiscard]] std::string message() const;
};

// The outcome of a load or a save: success, or the reason it did not happen.
// A success may still carry what the user must know: what a load read but a
// save will not write, and warnings about a save that did happen.
struct [[nodiscard]] TrackResult {
    TrackResult() = default;
    TrackResult(TrackError failure) : error(std::move(failure)) {}  // NOLINT: a failure is a result

    std::optional<TrackError> error;
    SkippedChunks skippedChunks;           // load: runs of chunks of unknown kind, in file order
    std::int64_t bytesAfterLastChunk = 0;  // load: bytes after the last counted chunk
    std::int64_t fileSize = 0;             // load: the length of the file loaded
    // save: done, but not quite as it should; or failed, and left something
    // behind that the user should know of
    std::vector<std::string> warnings;

    [[nodiscard]] bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
};

// Notes past this many are only counted, in one more line.
inline constexpr std::size_t kMostNotesShown = 20;

// One line for each part of a file that a load passed over and a save will
// therefore not write, in file order, with its share of the file, e.g.
// `chunk "URCK" at offset 32 (21,911 bytes, 91 % of the file) is of an unknown kind and is not saved`,
// `40,000 unknown chunks "ZZZZ" from offset 32 to 320,032, 320,000 bytes (less than 1 % of the file), are not saved`
// and `10 bytes after the last chunk (less than 1 % of the file) are not saved`;
// after kMostNotesShown lines, one line says how many more parts there are.
// Empty when nothing was passed over.
std::vector<std::string> SkippedContentNotes(const TrackResult& loaded);

// How many bytes of the file loaded a save will not write.
std::int64_t SkippedBytes(const TrackResult& loaded);

enum class FileTask { Load, Save };

// What a user is told of the failed load or save of `file`, in lines joined
// by '\n': the first says what happened to which file, e.g.
// "Cannot save C:\Tracks\a.vktrack: the file is read-only."; the system's
// own words for it follow ("Access is denied."), then what the user can do,
// then what else the failed save left behind.
std::string FailureText(FileTask task, const std::string& file, const TrackResult& failed);

}  // namespace vk
