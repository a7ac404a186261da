// The merging step of a run: pairs at each free node, the end pairing, the
// angle test, the rewrite of the surviving tube and the repair of the index.
#include "optimizer/merge_collinear_tubes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "optimizer/tube_geometry.h"

namespace vk {

namespace {

bool EndsMeet(const TubeEnd& a, const TubeEnd& b) {
    return a.kind == b.kind && a.index == b.index;
}

// How two tubes meet: which end of each sits on the shared node. The other end
// of the survivor is kept; its meeting end is replaced by the absorbed tube's
// far end.
struct Pairing {
    std::int16_t survivorEnd;  // 1 or 2: the survivor's meeting end, rewritten on a merge
    std::int16_t absorbedEnd;  // 1 or 2: the absorbed tube's meeting end
};

// The four ways two tubes can meet, tried in this order; only the first that
// matches is used, even when its angle test then fails.
constexpr std::array<Pairing, 4> kPairings{{{1, 1}, {1, 2}, {2, 1}, {2, 2}}};

TubeEnd& EndOf(SupportTube& tube, std::int16_t end) {
    return end == 1 ? tube.end1 : tube.end2;
}

const TubeEnd& EndOf(const SupportTube& tube, std::int16_t end) {
    return end == 1 ? tube.end1 : tube.end2;
}

std::int16_t OtherEnd(std::int16_t end) {
    return end == 1 ? std::int16_t{2} : std::int16_t{1};
}

std::optional<Pairing> FindPairing(const SupportTube& survivor, const SupportTube& absorbed) {
    for (const Pairing& pairing : kPairings) {
        if (EndsMeet(EndOf(survivor, pairing.survivorEnd), EndOf(absorbed, pairing.absorbedEnd))) {
            return pairing;
        }
    }
    return std::nullopt;
}

// True for directions that are certainly too far from opposite to merge,
// found without the square roots and the arc tangent of AngleBetween, which
// dominate crowded nodes. To pass the threshold the cosine must be below about
// −0.99995; this rejects a cosine that is not negative or whose square is
// under 0.9998 (|cosine| < 0.9999, an angle at least 0.004 rad short of the
// threshold), a margin no rounding comes near. Vectors of zero length or
// with a component that is not a number are rejected too, as AngleBetween
// gives them 0.
bool ClearlyNotOpposite(const Vec3& a, const Vec3& b) {
    const double ax = a.x, ay = a.y, az = a.z;
    const double bx = b.x, by = b.y, bz = b.z;
    const double dot = ax * bx + ay * by + az * bz;
    if (!(dot < 0.0)) {
        return true;
    }
    const double squaredLengths = (ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz);
    return dot * dot < 0.9998 * squaredLengths;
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
Vec3 DirectionFrom(const OptimizerRun& run, std::size_t tube, std::int16_t fromEnd) {
    const Vec3& v = run.directions[tube];
    return fromEnd == 2 ? Vec3{-v.x, -v.y, -v.z} : v;
}

// A pair that passed every test: how the two tubes meet and the angle between them.
struct Continuation {
    Pairing pairing;
    double angle;
};

// The pair test: tubes t1 and t2 continue each other when both are live, of
// one tubeType, meet end to end, both join two existing nodes and the angle
// between them, seen from the shared node, is over the threshold.
std::optional<Continuation> ContinueEachOther(const List<SupportTube>& tubes, const OptimizerRun& run,
                                              std::size_t t1, std::size_t t2) {
    // A removed tube neither absorbs (its stretch would vanish with it) nor is
    // absorbed again (its far end would be used twice). A tube with an end
    // that names no node has no real direction, and its marked one could pass
    // the angle test by accident.
    if (run.tubeRemoved[t1] != 0 || run.tubeRemoved[t2] != 0 || run.hasDirection[t1] == 0 ||
        run.hasDirection[t2] == 0) {
        return std::nullopt;
    }
    const SupportTube& survivor = tubes[t1];
    const SupportTube& absorbed = tubes[t2];
    if (survivor.tubeType != absorbed.tubeType) {
        return std::nullopt;
    }
    const std::optional<Pairing> pairing = FindPairing(survivor, absorbed);
    if (!pairing) {
        return std::nullopt;
    }
    const Vec3 direction1 = DirectionFrom(run, t1, pairing->survivorEnd);
    const Vec3 direction2 = DirectionFrom(run, t2, pairing->absorbedEnd);
    if (ClearlyNotOpposite(direction1, direction2)) {
        return std::nullopt;
    }
    const double angle = AngleBetween(direction1, direction2);
    if (!(angle > MergeAngleThreshold)) {
        return std::nullopt;
    }
    return Continuation{*pairing, angle};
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
                run.tubeRemoved[i2] = 1;
                // Both ends still name nodes: the kept one did, the new one
                // was the absorbed tube's, which joined two nodes.
                run.directions[i1] = Difference(*NodePosition(doc, survivor.end2), *NodePosition(doc, survivor.end1));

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
