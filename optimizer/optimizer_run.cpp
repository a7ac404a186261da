// Setting up a run: the per-free-node index of tubes, built by a counting
// sort, and what the pair test needs of each tube.
#include "optimizer/optimizer_run.h"

#include <cstddef>

#include "optimizer/tube_geometry.h"

namespace vk {

template <class OnTube>
void NodeTubeIndex::build(const TrackDocument& doc, OnTube onTube) {
    const List<SupportTube>& tubes = doc.tube.tubes;
    const std::size_t nodeCount = doc.fren.freeNodes.size();
    List<std::uint32_t>& begin = begin_;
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
    entries_.resize(begin[nodeCount]);
    for (std::size_t t = 0; t < tubes.size(); ++t) {
        const std::int32_t node1 = FreeNodeOf(tubes[t].end1, nodeCount);
        const std::int32_t node2 = FreeNodeOf(tubes[t].end2, nodeCount);
        const auto tube = static_cast<std::int32_t>(t);
        if (node1 >= 0) {
            entries_[begin[static_cast<std::size_t>(node1)]++] = NodeTubeEntry{tube, 1};
        }
        if (node2 >= 0) {
            entries_[begin[static_cast<std::size_t>(node2)]++] = NodeTubeEntry{tube, 2};
        }
        onTube(t, node1, node2);
    }
    for (std::size_t n = nodeCount; n > 0; --n) {
        begin[n] = begin[n - 1];
    }
    begin[0] = 0;
}

void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index) {
    index.build(doc, [](std::size_t /*t*/, std::int32_t /*node1*/, std::int32_t /*node2*/) {});
}

void StartOptimizerRun(const TrackDocument& doc, OptimizerRun& run) {
    const List<SupportTube>& tubes = doc.tube.tubes;
    run.tubes.clear();
    run.tubes.reserve(tubes.size());
    // Filled in the index's own pass, which visits the tubes in order, while
    // each tube's record is at hand; appended, so that each is written once.
    run.index.build(doc, [&](std::size_t t, std::int32_t node1, std::int32_t node2) {
        // Only tubes listed at a free node ever take part in a pair.
        if (node1 < 0 && node2 < 0) {
            run.tubes.emplace_back();
            return;
        }
        // An end on a free node has its position at hand; only the other
        // kinds need the full lookup.
        const List<FreeNode>& freeNodes = doc.fren.freeNodes;
        const Vec3* from =
            node1 >= 0 ? &freeNodes[static_cast<std::size_t>(node1)].position : NodePosition(doc, tubes[t].end1);
        const Vec3* to =
            node2 >= 0 ? &freeNodes[static_cast<std::size_t>(node2)].position : NodePosition(doc, tubes[t].end2);
        run.tubes.push_back(from != nullptr && to != nullptr ? RunTube{Difference(*to, *from)} : RunTube{});
    });
}

}  // namespace vk
