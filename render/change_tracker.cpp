// Keeping track of merges across runs: which tube absorbed which, and the
// tubes that are gone.
#include "render/change_tracker.h"

#include <cstddef>

namespace vk {

ChangeTracker::ChangeTracker(const TrackDocument& before)
    : loaded_(before.tube.tubes.begin(), before.tube.tubes.end()), origin_(loaded_.size()) {
    for (std::size_t i = 0; i < origin_.size(); ++i) {
        origin_[i] = static_cast<std::int32_t>(i);
    }
    changes_.tubesBefore = static_cast<std::int64_t>(loaded_.size());
    changes_.absorbedOthers.assign(loaded_.size(), 0);
}

void ChangeTracker::AddRun(const std::vector<MergeEvent>& merges) {
    ++changes_.runs;
    const std::size_t count = origin_.size();
    std::vector<std::uint8_t> removed(count, 0);
    const auto inside = [count](std::int32_t tube) { return tube >= 0 && static_cast<std::size_t>(tube) < count; };
    // In the order made: a survivor can itself be absorbed later in the same
    // run, and then the tube that absorbs it carries its stretch on.
    for (const MergeEvent& merge : merges) {
        if (!inside(merge.survivor) || !inside(merge.absorbed)) continue;
        const auto survivor = static_cast<std::size_t>(merge.survivor);
        const auto absorbed = static_cast<std::size_t>(merge.absorbed);
        changes_.absorbedOthers[survivor] = 1;
        removed[absorbed] = 1;
        changes_.absorbed.push_back(loaded_[static_cast<std::size_t>(origin_[absorbed])]);
    }
    // The same compaction as the run's: survivors keep their order.
    std::size_t kept = 0;
    for (std::size_t t = 0; t < count; ++t) {
        if (removed[t] != 0) continue;
        origin_[kept] = origin_[t];
        changes_.absorbedOthers[kept] = changes_.absorbedOthers[t];
        ++kept;
    }
    origin_.resize(kept);
    changes_.absorbedOthers.resize(kept);
}

}  // namespace vk
