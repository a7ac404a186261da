// What one or more optimizer runs did to a track's tubes, kept in the terms
// that a picture of the result needs: which of the remaining tubes absorbed
// others, and the absorbed tubes as they were loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "optimizer/optimizer.h"
#include "trackio/document.h"

namespace vk {

struct TubeChanges {
    std::int64_t tubesBefore = 0;
    std::int32_t runs = 0;
    // One flag per tube of the optimized list: non-zero when it absorbed others.
    std::vector<std::uint8_t> absorbedOthers;
    // Every absorbed tube with the ends it had before the first run, so that
    // the stretches that merging joined into one tube show one by one.
    std::vector<SupportTube> absorbed;
};

// Follows a track through successive runs from their merge reports, which
// name tubes by their position at the start of each run; compaction moves
// the survivors, and this keeps track of where each one came from.
class ChangeTracker {
public:
    explicit ChangeTracker(const TrackDocument& before);

    // The report of the next run, made on the list that the previous run left.
    // Every run counts, also one without merges. A merge naming a tube outside
    // the list is ignored.
    void AddRun(const std::vector<MergeEvent>& merges);

    [[nodiscard]] const TubeChanges& changes() const { return changes_; }

private:
    std::vector<SupportTube> loaded_;
    std::vector<std::int32_t> origin_;  // per current tube, its position in loaded_
    TubeChanges changes_;
};

}  // namespace vk
