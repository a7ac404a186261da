// Setting up a run: the per-free-node index of tubes and the tubes' directions.
#include "optimizer/optimizer_run.h"

#include <cstddef>

#include "optimizer/tube_geometry.h"

namespace vk {

void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index) {
    const List<SupportTube>& tubes = doc.tube.tubes;
    const std::size_t nodeCount = doc.fren.freeNodes.size();
    List<std::uint32_t>& begin = index.begin_;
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
    index.entries_.assign(begin[nodeCount], NodeTubeEntry{});
    for (std::size_t t = 0; t < tubes.size(); ++t) {
        const std::int32_t node1 = FreeNodeOf(tubes[t].end1, nodeCount);
        const std::int32_t node2 = FreeNodeOf(tubes[t].end2, nodeCount);
        const auto tube = static_cast<std::int32_t>(t);
        if (node1 >= 0) {
            index.entries_[begin[static_cast<std::size_t>(node1)]++] = NodeTubeEntry{tube, node2};
        }
        if (node2 >= 0) {
            index.entries_[begin[static_cast<std::size_t>(node2)]++] = NodeTubeEntry{tube, node1};
        }
    }
    for (std::size_t n = nodeCount; n > 0; --n) {
        begin[n] = begin[n - 1];
    }
    begin[0] = 0;
}

void MeasureTubeDirections(const TrackDocument& doc, OptimizerRun& run) {
    const List<SupportTube>& tubes = doc.tube.tubes;
    const std::size_t nodeCount = doc.fren.freeNodes.size();
    run.hasDirection.assign(tubes.size(), 0);
    run.directions.resize(tubes.size());
    for (std::size_t t = 0; t < tubes.size(); ++t) {
        const SupportTube& tube = tubes[t];
        // Only tubes listed at a free node ever take part in a pair.
        if (FreeNodeOf(tube.end1, nodeCount) < 0 && FreeNodeOf(tube.end2, nodeCount) < 0) {
            continue;
        }
        const Vec3* from = NodePosition(doc, tube.end1);
        const Vec3* to = NodePosition(doc, tube.end2);
        if (from != nullptr && to != nullptr) {
            run.directions[t] = Difference(*to, *from);
            run.hasDirection[t] = 1;
        }
    }
}

void StartOptimizerRun(const TrackDocument& doc, OptimizerRun& run) {
    BuildNodeTubeIndex(doc, run.index);
    MeasureTubeDirections(doc, run);
    run.tubeRemoved.assign(doc.tube.tubes.size(), 0);
}

}  // namespace vk
