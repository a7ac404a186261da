// A track's bytes streamed into an atomic replace of the file module: the
// codec's Writer over the replace's blocks, and its outcome in the terms of a
// load or a save.
#pragma once

#include <cstdint>
#include <functional>

#include "fileio/atomic_file.h"
#include "trackio/codec.h"
#include "trackio/track_error.h"

namespace vk {

// Appends what `content` writes to `file`, streamed block by block (see
// AtomicFileWrite::append), `expectedSize` bytes or so. A failure abandons
// the write: a refused write as FileStepError gives it, too little memory as
// OutOfMemory.
TrackResult AppendTrackContent(AtomicFileWrite& file, std::uint64_t expectedSize,
                               const std::function<void(Writer& out)>& content);

}  // namespace vk
