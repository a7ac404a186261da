// The optimizer's geometry: the direction of a support tube seen from one of
// its ends and the angle between two directions. Reads the document only.
//
// The arithmetic is fixed to the bit (differences in single precision, lengths,
// product, cosine and arc cosine in double, in this order), because which pairs
// merge near the threshold depends on it. This code is built without
// floating-point contraction so that no fused multiply-add changes a result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "trackio/document.h"

namespace vk {

// Placed in the x of a direction whose tube does not join two nodes.
inline constexpr float kNoDirectionMarker = 999.0F;

// The node positions of a document, looked up by tube end. Holds the extents
// of `foundations` and `freeNodes` apart from the document, so that a loop
// that also writes tube records need not read them again after every write.
class NodePositions {
public:
    explicit NodePositions(const TrackDocument& doc)
        : foundations_(doc.fund.foundations.data(), doc.fund.foundations.size()),
          freeNodes_(doc.fren.freeNodes.data(), doc.fren.freeNodes.size()) {}

    // The position of the node that `end` names: kind 1 with an index inside
    // `foundations`, or kind 2 with an index inside `freeNodes`; nullptr when
    // it names none. Inline, because an optimizer run asks it for every
    // listed tube.
    [[nodiscard]] const Vec3* of(const TubeEnd& end) const {
        if (end.index < 0) {
            return nullptr;
        }
        const auto index = static_cast<std::size_t>(end.index);
        if (end.kind == 1 && index < foundations_.size()) {
            return &foundations_[index].position;
        }
        if (end.kind == 2 && index < freeNodes_.size()) {
            return &freeNodes_[index].position;
        }
        return nullptr;
    }

private:
    std::span<const Foundation> foundations_;
    std::span<const FreeNode> freeNodes_;
};

// The position of the node that `end` names in doc, as NodePositions gives it.
inline const Vec3* NodePosition(const TrackDocument& doc, const TubeEnd& end) { return NodePositions(doc).of(end); }

// The vector from `from` to `to`, each component's difference rounded to
// single precision as every tube direction is.
inline Vec3 Difference(const Vec3& to, const Vec3& from) { return Vec3{to.x - from.x, to.y - from.y, to.z - from.z}; }

// True when `end` names a node that exists: kind 1 with an index inside
// `foundations`, or kind 2 with an index inside `freeNodes`.
bool EndNamesNode(const TrackDocument& doc, const TubeEnd& end);

// True when both ends of `tube` name existing nodes, so that its direction is
// a real one and not a marked one.
bool TubeJoinsTwoNodes(const TrackDocument& doc, const SupportTube& tube);

// The vector from the node at end `fromEnd` of tube `tubeIndex` to the node at
// its other end; `fromEnd` 2 means end 2, any other value end 1. An end that
// names no node contributes the origin, and the result's x is then
// kNoDirectionMarker. A tube index outside `tubes` gives (marker, 0, 0).
// Nothing outside a list is ever read.
Vec3 TubeDirection(const TrackDocument& doc, std::int32_t tubeIndex, std::int16_t fromEnd);

// The angle between a and b in radians, 0 … π. 0 when either vector has zero
// length, and 0 when rounding puts the cosine at or beyond ±1 (other than
// exactly −1, which gives π) or makes it not a number.
double AngleBetween(const Vec3& a, const Vec3& b);

// The arc cosine of x for −1 < x < 1, by the arc tangent formula.
double ArcCos(double x);

}  // namespace vk
