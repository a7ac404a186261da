// Why a load or a save did not happen, precisely enough for a user to find the
// spot in the file: which chunk, which record, which byte offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vk {

enum class TrackErrorCode {
    EmptyName,          // load: the name is empty
    NoSuchFile,         // load: no file of that name exists
    WrongExtension,     // load: the name does not end in ".vktrack"
    CannotRead,         // load: the file exists but could not be read
    WrongMagic,         // load: the file does not start with "VRKS"
    Truncated,          // load: a field would pass the end of the image
    NegativeCount,      // load: a record count or grid size below zero
    CountTooLarge,      // load: a count whose records cannot fit in the bytes left
    NegativeSkipSize,   // load: an unknown chunk with a negative size field
    SizeOverflow,       // save: a computed size passes the int32 range
    InconsistentDocument,  // save: a list disagrees with the count beside it
    CannotWrite,        // save: the file system refused a step of the save
    OutOfMemory,        // load or save: the track does not fit in memory
};

struct TrackError {
    TrackErrorCode code = TrackErrorCode::Truncated;
    std::string chunk;          // tag of the chunk being read or written, or empty
    std::int64_t record = -1;   // index of the record in that chunk's list, or -1
    std::int64_t offset = -1;   // byte offset in the file image, or -1
    std::string detail;         // the rest of the reason, in plain words

    // One line such as
    // "TUBE record 12: needs 48 bytes at offset 4,812, the file ends at 4,800".
    [[nodiscard]] std::string message() const;
};

// The outcome of a load or a save: success, or the reason it did not happen.
struct [[nodiscard]] TrackResult {
    std::optional<TrackError> error;

    [[nodiscard]] bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace vk
