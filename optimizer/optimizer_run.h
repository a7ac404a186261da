// The working state of one optimizer run and the per-free-node index of tubes.
// Everything here is created from the tube list at the start of a run and
// dropped at its end; nothing carries over to the next run.
#pragma once

#include <bit>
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
    NodeTubeEntry() = default;
    NodeTubeEntry(std::int32_t tube, std::int16_t end)
        : bits_(static_cast<std::uint32_t>(tube) << 1U | (end == 2 ? 1U : 0U)) {}

    [[nodiscard]] std::int32_t tube() const { return static_cast<std::int32_t>(bits_ >> 1U); }
    [[nodiscard]] std::int16_t end() const { return static_cast<std::int16_t>((bits_ & 1U) + 1U); }

private:
    std::uint32_t bits_ = 0;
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
    // Lists of the document's kind: for a million tubes they are megabytes,
    // which huge pages make much cheaper to fill for the first time.
    List<std::uint32_t> begin_;
    List<NodeTubeEntry> entries_;
};

// What a run keeps of a tube besides its record, read by every pair test: the
// vector from the tube's end 1 node to its end 2 node, as TubeDirection from
// end 1 gives it, worked out when the run starts and again only when a merge
// moves one of the tube's ends. 12 bytes, so a million tubes take 12 MB.
//
// Where the tube stands in the run is folded into the vector's x, exactly:
// a tube that never merges (not listed at a free node, or an end names no
// node) and a tube merged away each hold a not-a-number of their own there.
// A tube whose real vector has a not-a-number x is stored as one that never
// merges, which it is: a not-a-number in either vector makes the cosine of
// every pair not a number, and such a pair never merges.
class RunTube {
public:
    // A tube that takes part in no merge.
    RunTube() = default;
    explicit RunTube(const Vec3& direction) : direction_(direction) {
        if (IsNotANumber(direction.x)) {
            direction_.x = std::bit_cast<float>(kFixedBits);
        }
    }

    // True while the tube may still merge: its vector is a real one.
    [[nodiscard]] bool mayMerge() const { return !IsNotANumber(direction_.x); }
    [[nodiscard]] bool removed() const { return std::bit_cast<std::uint32_t>(direction_.x) == kRemovedBits; }
    // Meaningful only while mayMerge().
    [[nodiscard]] const Vec3& direction() const { return direction_; }

    void markRemoved() { direction_.x = std::bit_cast<float>(kRemovedBits); }

private:
    // Two quiet not-a-numbers with payloads of their own.
    static constexpr std::uint32_t kFixedBits = 0x7FC0'0001U;
    static constexpr std::uint32_t kRemovedBits = 0x7FC0'0002U;

    static bool IsNotANumber(float x) { return (std::bit_cast<std::uint32_t>(x) & 0x7FFF'FFFFU) > 0x7F80'0000U; }

    Vec3 direction_{std::bit_cast<float>(kFixedBits), 0.0F, 0.0F};
};

struct OptimizerRun {
    NodeTubeIndex index;
    List<RunTube> tubes;  // one per tube at the start of the run
    std::vector<MergeEvent>* report = nullptr;
};

// Fills `index` from doc's tubes: an entry for every tube end of kind 2 whose
// index names an existing free node; an end of kind 2 outside `freeNodes` gets
// no entry. A tube with both ends on one node is listed there twice, end 1
// first. `tubes` and `freeNodes` must not be longer than the int32 range.
void BuildNodeTubeIndex(const TrackDocument& doc, NodeTubeIndex& index);

// Sets up a run on doc's tubes: the filled index and run.tubes, in which no
// tube is removed yet.
void StartOptimizerRun(const TrackDocument& doc, OptimizerRun& run);

}  // namespace vk
