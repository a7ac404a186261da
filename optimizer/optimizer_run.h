// The working state of one optimizer run and the per-free-node index of tubes.
// Everything here is created from the tube list at the start of a run and
// dropped at its end; nothing carries over to the next run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "optimizer/optimizer.h"
#include "trackio/document.h"

namespace vk {

// The free node that `end` sits on, or −1 when it is not an existing free node.
inline std::int32_t FreeNodeOf(const TubeEnd& end, std::size_t freeNodeCount) {
    if (end.kind == 2 && end.index >= 0 && static_cast<std::size_t>(end.index) < freeNodeCount) {
        return end.index;
    }
    return -1;
}

// One tube end sitting on a free node: the tube's position in `tubes` at the
// start of the run, and the free node at the tube's other end (−1 when that
// end is not an existing free node).
struct NodeTubeEntry {
    std::int32_t tube = 0;
    std::int32_t otherNode = -1;
};

// For every free node, the tubes that end on it, in tube order. Stored as one
// entries array with each node's stretch marked by offsets, so building it
// costs two passes over the tubes and no allocation per node. Once built, the
// entries are only rewritten in place: none is added or removed.
class NodeTubeIndex {
public:
    [[nodiscard]] std::int32_t nodeCount() const {
        return static_cast<std::int32_t>(begin_.empty() ? 0 : begin_.size() - 1);
    }
    [[nodiscard]] std::int32_t entryCount(std::int32_t node) const {
        const auto n = static_cast<std::size_t>(node);
        return static_cast<std::int32_t>(begin_[n + 1] - begin_[n]);
    }
    [[nodiscard]] std::span<NodeTubeEntry> entries(std::int32_t node) {
        const auto n = static_cast<std::size_t>(node);
        return {entries_.data() + begin_[n], begin_[n + 1] - begin_[n]};
    }
    [[nodiscard]] std::span<const NodeTubeEntry> entries(std::int32_t node) const {
        const auto n = static_cast<std::size_t>(node);
        return {entries_.data() + begin_[n], begin_[n + 1] - begin_[n]};
    }

private:
    friend void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index);

    // Node n's entries are [begin_[n], begin_[n + 1]). Two entries at most per
    // tube and tube positions fit int32, so offsets fit 32 bits unsigned.
    // Lists of the document's kind: for a million tubes they are tens of
    // megabytes, which huge pages make much cheaper to fill for the first time.
    List<std::uint32_t> begin_;
    List<NodeTubeEntry> entries_;
};

struct OptimizerRun {
    NodeTubeIndex index;
    std::vector<std::uint8_t> tubeRemoved;  // one flag per tube at the start of the run
    // One flag per tube: 1 when the tube is listed at a free node and both its
    // ends name existing nodes, so that it has a real direction and may merge.
    std::vector<std::uint8_t> hasDirection;
    // For each tube flagged in hasDirection, the vector from its end 1 node to
    // its end 2 node (TubeDirection from end 1), worked out once at the start
    // and again only when a merge rewrites one of the tube's ends. Whatever is
    // stored for other tubes is never read.
    List<Vec3> directions;
    std::vector<MergeEvent>* report = nullptr;
};

// Fills `index` from doc's tubes: an entry for every tube end of kind 2 whose
// index names an existing free node; an end of kind 2 outside `freeNodes` gets
// no entry and counts as −1 when it is the other end. A tube with both ends on
// one node is listed there twice, end 1 first. `tubes` and `freeNodes` must not
// be longer than the int32 range.
void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index);

// Fills run.hasDirection and run.directions for every tube that the index
// lists at a free node; the index must have been built from the same tubes.
void MeasureTubeDirections(const TrackDocument& doc, OptimizerRun& run);

// Sets up a run on doc's tubes: the filled index, the directions of the listed
// tubes and no tube removed.
void StartOptimizerRun(const TrackDocument& doc, OptimizerRun& run);

}  // namespace vk
