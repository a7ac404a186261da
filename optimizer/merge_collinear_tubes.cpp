// The merging step of a run: pairs at each free node, the end pairing, the
// angle test, the rewrite of the surviving tube and the repair of the index.
#include "optimizer/merge_collinear_tubes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "optimizer/tube_geometry.h"

namespace vk {

namespace {

TubeEnd& EndOf(SupportTube& tube, std::int16_t end) { return end == 1 ? tube.end1 : tube.end2; }

const TubeEnd& EndOf(const SupportTube& tube, std::int16_t end) { return end == 1 ? tube.end1 : tube.end2; }

std::int16_t OtherEnd(std::int16_t end) { return end == 1 ? std::int16_t{2} : std::int16_t{1}; }

// How near two directions are to opposite, told from the square of their
// cosine, which needs neither the square roots nor the arc tangent of
// AngleBetween (those dominate crowded nodes and long runs). To pass the
// threshold the cosine must be below about −0.99995.
enum class Opposition {
    // The cosine is not negative, or its square is under 0.9998 (|cosine| <
    // 0.9999, an angle at least 0.004 rad short of the threshold). Vectors of
    // zero length or with a component that is not a number land here too, as
    // AngleBetween gives them 0.
    kClearlyNot,
    // The cosine is negative and its square over 0.99995 (cosine < −0.999975,
    // an angle at least 0.0029 rad beyond the threshold, or exactly π).
    kClearly,
    // Between the two, or too large to square: only AngleBetween can tell.
    kNearThreshold,
};

// The margins on both sides are many orders of magnitude wider than any
// rounding in these few double operations on single-precision inputs, or in
// AngleBetween's, so the verdicts kClearlyNot and kClearly are the ones
// AngleBetween would give.
Opposition JudgeOpposition(const Vec3& a, const Vec3& b) {
    const double ax = a.x, ay = a.y, az = a.z;
    const double bx = b.x, by = b.y, bz = b.z;
    const double dot = ax * bx + ay * by + az * bz;
    if (!(dot < 0.0)) {
        return Opposition::kClearlyNot;
    }
    const double squaredDot = dot * dot;
    const double squaredLengths = (ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz);
    if (squaredDot < 0.9998 * squaredLengths) {
        return Opposition::kClearlyNot;
    }
    if (squaredDot > 0.99995 * squaredLengths) {
        return Opposition::kClearly;
    }
    return Opposition::kNearThreshold;
}

// The direction of a tube seen from its end `fromEnd`, from the run's stored
// vector from end 1 to end 2. Negating is exact, so this is what TubeDirection
// gives for the tube's current ends.
Vec3 DirectionFrom(const RunTube& tube, std::int16_t fromEnd) {
    const Vec3& v = tube.direction();
    return fromEnd == 2 ? Vec3{-v.x, -v.y, -v.z} : v;
}

// The angle test of a pair whose directions both point away from the shared
// node: nullopt when the tubes do not continue each other, else the angle
// between them (worked out only when it decides or a report asks for it).
std::optional<double> ContinuationAngle(const Vec3& direction1, const Vec3& direction2, bool reported) {
    const Opposition opposition = JudgeOpposition(direction1, direction2);
    if (opposition == Opposition::kClearlyNot) {
        return std::nullopt;
    }
    if (opposition == Opposition::kClearly && !reported) {
        return 0.0;
    }
    const double angle = AngleBetween(direction1, direction2);
    if (!(angle > MergeAngleThreshold)) {
        return std::nullopt;
    }
    return angle;
}

// Tube `first.tube()` absorbs tube `second.tube()`, both listed at `node` by
// the ends that sit there: the survivor's end there becomes a copy of the
// absorbed tube's far end, and the far node's list names the survivor in the
// absorbed tube's place.
void Merge(TrackDocument& doc, OptimizerRun& run, std::int32_t node, NodeTubeEntry first, NodeTubeEntry second) {
    const auto i1 = static_cast<std::size_t>(first.tube());
    const auto i2 = static_cast<std::size_t>(second.tube());
    SupportTube& survivor = doc.tube.tubes[i1];
    const SupportTube& absorbed = doc.tube.tubes[i2];
    const TubeEnd& farEnd = EndOf(absorbed, OtherEnd(second.end()));
    EndOf(survivor, first.end()) = farEnd;
    run.tubes[i2].markRemoved();
    // Both ends still name nodes: the kept one did, the new one was the
    // absorbed tube's, which joined two nodes.
    run.tubes[i1] = RunTube{Difference(*NodePosition(doc, survivor.end2), *NodePosition(doc, survivor.end1))};

    // The far node lists the absorbed tube once, by its far end. Not this
    // node: a tube with both ends on one node has no length and never merges.
    const std::int32_t farNode = FreeNodeOf(farEnd, doc.fren.freeNodes.size());
    if (farNode > node) {
        for (NodeTubeEntry& entry : run.index.entries(farNode)) {
            if (entry.tube() == second.tube()) {
                entry = NodeTubeEntry{first.tube(), first.end()};
                break;
            }
        }
    }
}

}  // namespace

void MergeCollinearTubes(TrackDocument& doc, OptimizerRun& run) {
    const List<SupportTube>& tubes = doc.tube.tubes;
    const std::int32_t nodeCount = run.index.nodeCount();
    const bool reported = run.report != nullptr;

    for (std::int32_t node = 0; node < nodeCount; ++node) {
        // Merges at this node rewrite other nodes' lists only, so this one
        // holds still while its pairs are examined.
        const std::span<const NodeTubeEntry> list = run.index.entries(node);
        for (std::size_t j = 0; j + 1 < list.size(); ++j) {
            const NodeTubeEntry first = list[j];
            const RunTube& run1 = run.tubes[static_cast<std::size_t>(first.tube())];
            // A removed tube neither absorbs (its stretch would vanish with
            // it) nor is absorbed again (its far end would be used twice). A
            // tube with an end that names no node has no real direction.
            if (!run1.mayMerge()) {
                continue;
            }
            const Vec3 direction1 = DirectionFrom(run1, first.end());
            const std::int32_t tubeType = tubes[static_cast<std::size_t>(first.tube())].tubeType;
            for (std::size_t k = j + 1; k < list.size(); ++k) {
                const NodeTubeEntry second = list[k];
                const RunTube& run2 = run.tubes[static_cast<std::size_t>(second.tube())];
                if (!run2.mayMerge() || tubes[static_cast<std::size_t>(second.tube())].tubeType != tubeType) {
                    continue;
                }
                const std::optional<double> angle =
                    ContinuationAngle(direction1, DirectionFrom(run2, second.end()), reported);
                if (!angle) {
                    continue;
                }
                Merge(doc, run, node, first, second);
                if (reported) {
                    run.report->push_back(MergeEvent{node, first.tube(), second.tube(), *angle});
                }
                // The survivor no longer ends here, and merges no more here.
                break;
            }
        }
    }
}

}  // namespace vk
