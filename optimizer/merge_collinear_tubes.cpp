// The merging step of a run: pairs at each free node, the angle test, the
// rewrite of the surviving tube and the repair of the index.
#include "optimizer/merge_collinear_tubes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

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

// What the merging step reads and writes, held as spans: a write to a tube
// record would otherwise make every list's extent be read again.
struct MergeState {
    std::span<SupportTube> tubes;
    RemovalFlags& removed;
    NodePositions positions;
    std::size_t freeNodeCount;
    NodeTubeIndex& index;
};

// A tube listed at the node being visited, by the end that sits there, as the
// pair test needs it.
struct ListedTube {
    NodeTubeEntry entry;
    std::int32_t tubeType;
    // The tube's direction seen from this node: its far end's node less this
    // node. That is TubeDirection from the listed end, up to the sign of a
    // zero component, which neither the angle nor its test can tell.
    Vec3 direction;
};

// The tube of `entry` at the free node at `here`, or nullopt when it cannot
// merge: it is removed, or its far end names no node, so that it has no real
// direction. A removed tube neither absorbs (its stretch would vanish with
// it) nor is absorbed again (its far end would be used twice).
std::optional<ListedTube> MergeableTube(const MergeState& state, NodeTubeEntry entry, const Vec3& here) {
    const auto t = static_cast<std::size_t>(entry.tube());
    if (state.removed.test(t)) {
        return std::nullopt;
    }
    const SupportTube& record = state.tubes[t];
    const Vec3* far = state.positions.of(EndOf(record, OtherEnd(entry.end())));
    if (far == nullptr) {
        return std::nullopt;
    }
    return ListedTube{entry, record.tubeType, Difference(*far, here)};
}

// `survivor` absorbs `absorbed`, both listed at `node`: the survivor's end
// there becomes a copy of the absorbed tube's far end, and the far node's
// list names the survivor in the absorbed tube's place.
void Merge(MergeState& state, std::int32_t node, NodeTubeEntry survivor, NodeTubeEntry absorbed) {
    const TubeEnd& farEnd = EndOf(state.tubes[static_cast<std::size_t>(absorbed.tube())], OtherEnd(absorbed.end()));
    EndOf(state.tubes[static_cast<std::size_t>(survivor.tube())], survivor.end()) = farEnd;
    state.removed.set(static_cast<std::size_t>(absorbed.tube()));

    // The far node lists the absorbed tube once, by its far end. Not this
    // node: a tube with both ends on one node has no length and never merges.
    const std::int32_t farNode = FreeNodeOf(farEnd, state.freeNodeCount);
    if (farNode > node) {
        for (NodeTubeEntry& entry : state.index.entries(farNode)) {
            if (entry.tube() == absorbed.tube()) {
                entry = survivor;
                break;
            }
        }
    }
}

}  // namespace

void MergeCollinearTubes(TrackDocument& doc, OptimizerRun& run) {
    MergeState state{doc.tube.tubes, run.removed, NodePositions(doc), doc.fren.freeNodes.size(), run.index};
    const std::int32_t nodeCount = run.index.nodeCount();
    const bool reported = run.report != nullptr;

    for (std::int32_t node = 0; node < nodeCount; ++node) {
        // Merges at this node rewrite other nodes' lists only, so this one
        // holds still while its pairs are examined.
        const std::span<const NodeTubeEntry> list = std::as_const(run.index).entries(node);
        if (list.size() < 2) {
            continue;
        }
        const Vec3 here = doc.fren.freeNodes[static_cast<std::size_t>(node)].position;
        for (std::size_t j = 0; j + 1 < list.size(); ++j) {
            const std::optional<ListedTube> first = MergeableTube(state, list[j], here);
            if (!first) {
                continue;
            }
            for (std::size_t k = j + 1; k < list.size(); ++k) {
                const NodeTubeEntry entry = list[k];
                // The cheapest test first: it spares the far node's position.
                if (state.tubes[static_cast<std::size_t>(entry.tube())].tubeType != first->tubeType) {
                    continue;
                }
                const std::optional<ListedTube> second = MergeableTube(state, entry, here);
                if (!second) {
                    continue;
                }
                const std::optional<double> angle = ContinuationAngle(first->direction, second->direction, reported);
                if (!angle) {
                    continue;
                }
                Merge(state, node, first->entry, second->entry);
                if (reported) {
                    run.report->push_back(MergeEvent{node, first->entry.tube(), second->entry.tube(), *angle});
                }
                // The survivor no longer ends here, and merges no more here.
                break;
            }
        }
    }
}

}  // namespace vk
