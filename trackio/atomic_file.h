// Replacing a file atomically, over the file system seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "trackio/file_system.h"
#include "trackio/track_error.h"

namespace vk {

// Replaces `target` by exactly `bytes`: writes them to a new hidden temporary
// file beside it, flushes it to the disk, closes it, renames it over `target`
// and flushes the folder. Whatever step fails, or when the process is
// interrupted meanwhile, the temporary file is removed, an existing `target`
// keeps its bytes, and the result says which step failed and why; a failed
// flush of the folder comes after the rename and is only a warning.
// An existing file keeps its permissions (and, for root, its owner); a new
// one gets the usual permissions (0666 less the umask). A symbolic link stays
// a link: the file that it leads to is replaced.
TrackResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes,
                                FileOps& ops = SystemFileOps());

}  // namespace vk
