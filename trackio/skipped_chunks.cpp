// Folding skipped chunks into runs, with a bounded list and exact totals.
#include "trackio/skipped_chunks.h"

namespace vk {

void SkippedChunks::add(std::string_view tag, std::int64_t offset, std::int64_t length) {
    ++chunks_;
    bytes_ += length;
    const bool joinsLast = offset == lastEnd_ && tag == lastTag_;
    lastEnd_ = offset + length;
    if (joinsLast) {
        if (runsNotKept_ == 0) {  // the last run is the last one kept
            kept_.back().length += length;
            ++kept_.back().count;
        }
        return;
    }
    lastTag_ = tag;
    if (kept_.size() < kMostSkippedRunsKept) {
        kept_.push_back({std::string(tag), offset, length, 1});
    } else {
        ++runsNotKept_;
    }
}

}  // namespace vk
