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
// start of the run and which of its ends, 1 or 2, sits there. Packed into 32
// bits (tube positions fit int32), as a million tubes have two million of them.
class NodeTubeEntry {
public:
    // Left unset: the index writes every entry of its list once sized, and
    // clearing megabytes of them first would be wasted work.
    NodeTubeEntry() {}
    NodeTubeEntry(std::int32_t tube, std::int16_t end)
        : bits_(static_cast<std::uint32_t>(tube) << 1U | (end == 2 ? 1U : 0U)) {}

    [[nodiscard]] std::int32_t tube() const { return static_cast<std::int32_t>(bits_ >> 1U); }
    [[nodiscard]] std::int16_t end() const { return static_cast<std::int16_t>((bits_ & 1U) + 1U); }

private:
    std::uint32_t bits_;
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
    // Lists of the document's kind: for a million tubes they are megabytes,
    // which huge pages make much cheaper to fill for the first time.
    List<std::uint32_t> begin_;
    List<NodeTubeEntry> entries_;
};

// One flag per tube at the start of the run, set once the tube is merged
// away. A bit each: a million tubes take 125 KB of fresh memory, not the
// megabyte that bytes would take.
class RemovalFlags {
public:
    // `tubeCount` flags, none set.
    void reset(std::size_t tubeCount) { words_.assign((tubeCount + 63) / 64, 0); }
    [[nodiscard]] bool test(std::size_t tube) const { return (words_[tube / 64] >> (tube % 64) & 1U) != 0; }
    void set(std::size_t tube) { words_[tube / 64] |= std::uint64_t{1} << (tube % 64); }

private:
    std::vector<std::uint64_t> words_;
};

struct OptimizerRun {
    NodeTubeIndex index;
    RemovalFlags removed;
    std::vector<MergeEvent>* report = nullptr;
};

// Fills `index` from doc's tubes: an entry for every tube end of kind 2 whose
// index names an existing free node; an end of kind 2 outside `freeNodes` gets
// no entry. A tube with both ends on one node is listed there twice, end 1
// first. `tubes` and `freeNodes` must not be longer than the int32 range.
void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index);

// Sets up a run on doc's tubes: the filled index and no tube removed yet.
void StartOptimizerRun(const TrackDocument& doc, OptimizerRun& run);

}  // namespace vk
