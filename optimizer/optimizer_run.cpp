// Setting up a run: the per-free-node index of tubes, built by a counting
// sort, and the removal flags.
#include "optimizer/optimizer_run.h"

#include <cstddef>

namespace vk {

void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index) {
    const List<SupportTube>& tubes = doc.tube.tubes;
    const std::size_t nodeCount = doc.fren.freeNodes.size();
    List<std::uint32_t>& begin = index.begin_;
    List<NodeTubeEntry>& entries = index.entries_;
    begin.assign(nodeCount + 1, 0);

    // Count each node's entries in begin[n + 1], then turn the counts into the
    // offset where each node's entries start.
    for (const SupportTube& tube : tubes) {
        const std::int32_t node1 = FreeNodeOf(tube.end1, nodeCount);
        const std::int32_t node2 = FreeNodeOf(tube.end2, nodeCount);
        if (node1 >= 0) {
            ++begin[static_cast<std::size_t>(node1) + 1];
        }
        if (node2 >= 0) {
            ++begin[static_cast<std::size_t>(node2) + 1];
        }
    }
    for (std::size_t n = 1; n <= nodeCount; ++n) {
        begin[n] += begin[n - 1];
    }

    // Fill in tube order, using begin[n] as node n's write position. Afterwards
    // begin[n] has moved on to where node n + 1 starts, so shift back by one.
    entries.resize(begin[nodeCount]);
    for (std::size_t t = 0; t < tubes.size(); ++t) {
        const std::int32_t node1 = FreeNodeOf(tubes[t].end1, nodeCount);
        const std::int32_t node2 = FreeNodeOf(tubes[t].end2, nodeCount);
        const auto tube = static_cast<std::int32_t>(t);
        if (node1 >= 0) {
            entries[begin[static_cast<std::size_t>(node1)]++] = NodeTubeEntry{tube, 1};
        }
        if (node2 >= 0) {
            entries[begin[static_cast<std::size_t>(node2)]++] = NodeTubeEntry{tube, 2};
        }
    }
    for (std::size_t n = nodeCount; n > 0; --n) {
        begin[n] = begin[n - 1];
    }
    begin[0] = 0;
}

void StartOptimizerRun(const TrackDocument& doc, OptimizerRun& run) {
    BuildNodeTubeIndex(doc, run.index);
    run.removed.reset(doc.tube.tubes.size());
}

}  // namespace vk
