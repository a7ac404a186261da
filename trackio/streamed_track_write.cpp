// The Writer over an atomic replace, and memory that runs out while it writes.
#include "trackio/streamed_track_write.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "trackio/file_failure.h"

namespace vk {

TrackResult AppendTrackContent(AtomicFileWrite& file, std::uint64_t expectedSize,
                               const std::function<void(Writer& out)>& content) {
    try {
        return TrackResultFrom(file.append(
            [&content](BlockSink& sink) {
                Writer out(sink);
                content(out);
            },  // the Writer has handed over its last block
            expectedSize));
    } catch (const std::bad_alloc&) {
        TrackResult failed{
            TrackError{TrackErrorCode::OutOfMemory, "", -1, -1, "there is not enough memory to write it"}};
        if (std::optional<std::string> left = file.abandon()) failed.warnings.push_back(std::move(*left));
        return failed;
    }
}

}  // namespace vk
