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
    // A negative index turns into a huge unsigned one, so one comparison
    // checks both bounds.
    if (end.kind == 2 && static_cast<std::uint32_t>(end.index) < freeNodeCount) {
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
    friend void StartOptimizerRun(const TrackDocument& doc, struct OptimizerRun& run);

    // The counting sort behind both; calls onTube(t, node1, node2) for every
    // tube t, with the free nodes of its ends (−1 for none), in tube order.
    template <class OnTube>
    void build(const TrackDocument& doc, OnTube onTube);

    // Node n's entries are [begin_[n], begin_[n + 1]). Two entries at most per
    // tube and tube positions fit int32, so offsets fit 32 bits unsigned.
    // Lists of the document's kind: for a million tubes they are tens of
    // megabytes, which huge pages make much cheaper to fill for the first time.
    List<std::uint32_t> begin_;
    List<NodeTubeEntry> entries_;
};

// Where a tube stands in a run.
enum class TubeState : std::uint8_t {
    kFixed,      // not listed at a free node, or an end names no node: never merges
    kMergeable,  // may still take part in a merge, with a real direction
    kRemoved,    // merged away: dropped from the list at the end of the run
};

// What a run keeps of a tube besides its record, together so that one load
// brings what the pair test reads. For a million tubes this is 16 MB, in the
// document's kind of list, so that it is cheap to fill for the first time.
struct RunTube {
    // The vector from the tube's end 1 node to its end 2 node, as TubeDirection
    // from end 1 gives it: worked out when the run starts and again only when a
    // merge moves one of the tube's ends. Meaningless unless kMergeable.
    Vec3 direction;
    TubeState state = TubeState::kFixed;
};

struct OptimizerRun {
    NodeTubeIndex index;
    List<RunTube> tubes;  // one per tube at the start of the run
    std::vector<MergeEvent>* report = nullptr;
};

// Fills `index` from doc's tubes: an entry for every tube end of kind 2 whose
// index names an existing free node; an end of kind 2 outside `freeNodes` gets
// no entry and counts as −1 when it is the other end. A tube with both ends on
// one node is listed there twice, end 1 first. `tubes` and `freeNodes` must not
// be longer than the int32 range.
void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index);

// Sets up a run on doc's tubes: the filled index and run.tubes, in which no
// tube is removed yet.
void StartOptimizerRun(const TrackDocument& doc, OptimizerRun& run);

}  // namespace vk
