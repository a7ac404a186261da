// Compacting the tube list after the merges of a run.
#include "optimizer/compact_tube_list.h"

#include <cstddef>

namespace vk {

void CompactTubeList(TrackDocument& doc, const OptimizerRun& run) {
    List<SupportTube>& tubes = doc.tube.tubes;
    // Survivors move only towards the front, so one forward pass in place
    // keeps their order without a scratch copy of the list. Every tube is
    // copied, removed or not, and only a survivor moves the write position
    // on: which tubes were removed follows no pattern a branch could guess.
    std::size_t kept = 0;
    for (std::size_t t = 0; t < tubes.size(); ++t) {
        tubes[kept] = tubes[t];
        kept += run.removed.test(t) ? 0 : 1;
    }
    tubes.resize(kept);
}

}  // namespace vk
