// Replacing a file atomically, over the file system seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "trackio/codec.h"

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

// Makes the new file's content by writing it to `out`, a Writer that streams
// to the temporary file; a failure it returns abandons the save with that
// reason.
using FileContent = std::function<TrackResult(Writer& out)>;

// The same with content made while it is written: each block goes to the
// disk on a second thread while `content` fills the next, and the system is
// asked to start writing it to the disk at once, so that the flush at the end
// has little left to wait for. The whole content is never in memory.
TrackResult WriteFileAtomically(const std::string& target, const FileContent& content,
                                FileOps& ops = SystemFileOps());

}  // namespace vk
