// Replacing a file atomically, over the file system seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "trackio/file_system.h"
#include "trackio/track_error.h"

namespace vk {

// Replaces `target` by exactly `bytes`: writes them to a new temporary file
// beside it, flushes it to the disk, closes it and renames it over `target`.
// Whatever step fails, the temporary file is removed, an existing `target`
// keeps its bytes, and the result says which step failed and why. A new file
// gets the usual permissions (0666 less the umask).
TrackResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes,
                                FileOps& ops = SystemFileOps());

}  // namespace vk
