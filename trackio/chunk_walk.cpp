// The walk of a load as a bounded list of visits.
#include "trackio/chunk_walk.h"

#include <utility>

namespace vk {

void ChunkWalk::add(ChunkVisit visit) {
    if (kept_.size() < kMostChunkVisitsKept) {
        kept_.push_back(std::move(visit));
    } else {
        ++visitsNotKept_;
    }
}

void ChunkWalk::addKnown(std::string tag, std::int64_t offset, std::int32_t storedSize, std::int32_t childCount,
                         std::int64_t end) {
    ++chunks_;
    runEnd_ = -1;
    add({std::move(tag), offset, storedSize, childCount, true, 1, end});
}

void ChunkWalk::addSkipped(std::string_view tagAsRead, std::int64_t offset, std::int32_t storedSize, std::int64_t end) {
    ++chunks_;
    const bool joinsRun = offset == runEnd_ && tagAsRead == runTag_;
    runEnd_ = end;
    if (joinsRun) {
        if (visitsNotKept_ == 0) {  // the run is the last visit kept
            ++kept_.back().count;
            kept_.back().end = end;
        }
        return;
    }
    runTag_ = tagAsRead;
    add({std::string(tagAsRead), offset, storedSize, 0, false, 1, end});
}

}  // namespace vk
