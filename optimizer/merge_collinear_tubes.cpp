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

// How two tubes meet: which end of each sits on the shared node. The other end
// of the survivor is kept; its meeting end is replaced by the absorbed tube's
// far end.
struct Pairing {
    std::int16_t survivorEnd;  // 1 or 2: the survivor's meeting end, rewritten on a merge
    std::int16_t absorbedEnd;  // 1 or 2: the absorbed tube's meeting end
};

TubeEnd& EndOf(SupportTube& tube, std::int16_t end) { return end == 1 ? tube.end1 : tube.end2; }

const TubeEnd& EndOf(const SupportTube& tube, std::int16_t end) { return end == 1 ? tube.end1 : tube.end2; }

std::int16_t OtherEnd(std::int16_t end) { return end == 1 ? std::int16_t{2} : std::int16_t{1}; }

// The kind and index of an end as one number, so that two ends meet exactly
// when their keys are equal (`extra` takes no part).
std::uint64_t MeetingKey(const TubeEnd& end) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(end.kind)) << 32U |
           static_cast<std::uint32_t>(end.index);
}

// The four ways two tubes can meet are tried in the order (end 1, end 1),
// (end 1, end 2), (end 2, end 1), (end 2, end 2) of survivor and absorbed
// tube; only the first that matches is used, even when its angle test then
// fails. All four are compared at once, on keys, and the first picked by
// selection rather than by a loop with a branch per row.
struct PairingSearch {
    bool found;
    Pairing pairing;
};

PairingSearch FindPairing(const SupportTube& survivor, const SupportTube& absorbed) {
    const std::uint64_t s1 = MeetingKey(survivor.end1);
    const std::uint64_t s2 = MeetingKey(survivor.end2);
    const std::uint64_t a1 = MeetingKey(absorbed.end1);
    const std::uint64_t a2 = MeetingKey(absorbed.end2);
    const bool meet11 = s1 == a1;
    const bool meet12 = s1 == a2;
    const bool meet21 = s2 == a1;
    const bool meet22 = s2 == a2;
    const bool byEnd1 = meet11 | meet12;
    const bool absorbedByEnd1 = byEnd1 ? meet11 : meet21;
    const bool found = byEnd1 || meet21 || meet22;
    return PairingSearch{
        found, Pairing{static_cast<std::int16_t>(byEnd1 ? 1 : 2), static_cast<std::int16_t>(absorbedByEnd1 ? 1 : 2)}};
}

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

// Sets, in node `node`'s list, the other node of every entry of `tube`.
void SetOtherNode(NodeTubeIndex& index, std::int32_t node, std::int32_t tube, std::int32_t otherNode) {
    for (NodeTubeEntry& entry : index.entries(node)) {
        if (entry.tube == tube) {
            entry.otherNode = otherNode;
        }
    }
}

// The direction of a tube seen from its end `fromEnd`, from the run's stored
// vector from end 1 to end 2. Negating is exact, so this is what TubeDirection
// gives for the tube's current ends.
Vec3 DirectionFrom(const RunTube& tube, std::int16_t fromEnd) {
    const Vec3& v = tube.direction;
    return fromEnd == 2 ? Vec3{-v.x, -v.y, -v.z} : v;
}

// A pair that passed every test: how the two tubes meet and the angle between
// them (worked out only when it decides the merge or a report asks for it).
struct Continuation {
    Pairing pairing;
    double angle;
};

// The pair test: tubes t1 and t2 continue each other when both may still
// merge, are of one tubeType, meet end to end and the angle between them,
// seen from the shared node, is over the threshold.
std::optional<Continuation> ContinueEachOther(const List<SupportTube>& tubes, const OptimizerRun& run, std::size_t t1,
                                              std::size_t t2) {
    // A removed tube neither absorbs (its stretch would vanish with it) nor is
    // absorbed again (its far end would be used twice). A tube with an end
    // that names no node has no real direction, and its marked one could pass
    // the angle test by accident.
    const RunTube& run1 = run.tubes[t1];
    const RunTube& run2 = run.tubes[t2];
    if (run1.state != TubeState::kMergeable || run2.state != TubeState::kMergeable) {
        return std::nullopt;
    }
    const SupportTube& survivor = tubes[t1];
    const SupportTube& absorbed = tubes[t2];
    if (survivor.tubeType != absorbed.tubeType) {
        return std::nullopt;
    }
    const PairingSearch search = FindPairing(survivor, absorbed);
    if (!search.found) {
        return std::nullopt;
    }
    const Vec3 direction1 = DirectionFrom(run1, search.pairing.survivorEnd);
    const Vec3 direction2 = DirectionFrom(run2, search.pairing.absorbedEnd);
    const Opposition opposition = JudgeOpposition(direction1, direction2);
    if (opposition == Opposition::kClearlyNot) {
        return std::nullopt;
    }
    if (opposition == Opposition::kClearly && run.report == nullptr) {
        return Continuation{search.pairing, 0.0};
    }
    const double angle = AngleBetween(direction1, direction2);
    if (!(angle > MergeAngleThreshold)) {
        return std::nullopt;
    }
    return Continuation{search.pairing, angle};
}

}  // namespace

void MergeCollinearTubes(TrackDocument& doc, OptimizerRun& run) {
    List<SupportTube>& tubes = doc.tube.tubes;
    NodeTubeIndex& index = run.index;
    const std::int32_t nodeCount = index.nodeCount();
    const auto freeNodeCount = static_cast<std::size_t>(nodeCount);

    for (std::int32_t node = 0; node < nodeCount; ++node) {
        const std::span<NodeTubeEntry> list = index.entries(node);
        const std::size_t count = list.size();
        for (std::size_t j = 0; j + 1 < count; ++j) {
            for (std::size_t k = j + 1; k < count; ++k) {
                // Re-read for every pair: a repair earlier in the run may have
                // rewritten entries of this very list.
                const std::int32_t t1 = list[j].tube;
                const std::int32_t t2 = list[k].tube;
                const auto i1 = static_cast<std::size_t>(t1);
                const auto i2 = static_cast<std::size_t>(t2);
                const std::optional<Continuation> merge = ContinueEachOther(tubes, run, i1, i2);
                if (!merge) {
                    continue;
                }

                SupportTube& survivor = tubes[i1];
                const SupportTube& absorbed = tubes[i2];
                TubeEnd& rewritten = EndOf(survivor, merge->pairing.survivorEnd);
                rewritten = EndOf(absorbed, OtherEnd(merge->pairing.absorbedEnd));
                run.tubes[i2].state = TubeState::kRemoved;
                // Both ends still name nodes: the kept one did, the new one
                // was the absorbed tube's, which joined two nodes.
                run.tubes[i1].direction =
                    Difference(*NodePosition(doc, survivor.end2), *NodePosition(doc, survivor.end1));

                // The absorbed tube's far free node now lists the survivor in
                // its place, with the survivor's other node as seen from here.
                const std::int32_t farNode = list[k].otherNode;
                if (farNode >= 0) {
                    for (NodeTubeEntry& entry : index.entries(farNode)) {
                        if (entry.tube == t2) {
                            entry = NodeTubeEntry{t1, list[j].otherNode};
                        }
                    }
                }
                // The free node at the survivor's kept end must learn where the
                // survivor now leads, or a later repair there goes astray.
                const std::int32_t keptNode =
                    FreeNodeOf(EndOf(survivor, OtherEnd(merge->pairing.survivorEnd)), freeNodeCount);
                if (keptNode >= 0) {
                    SetOtherNode(index, keptNode, t1, FreeNodeOf(rewritten, freeNodeCount));
                }

                if (run.report != nullptr) {
                    run.report->push_back(MergeEvent{node, t1, t2, merge->angle});
                }
            }
        }
    }
}

}  // namespace vk
