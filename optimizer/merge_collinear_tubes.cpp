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

// A pair that continues each other: how the two tubes meet and the angle
// between them.
struct Merge {
    Pairing pairing;
    double angle;
};

// Whether tube t1 (listed first at the node) takes over the far end of tube
// t2: both live, of one tubeType, meeting end to end, both joining two
// existing nodes, and at an angle past the threshold.
std::optional<Merge> TestPair(const TrackDocument& doc, const OptimizerRun& run, std::int32_t t1, std::int32_t t2) {
    const auto i1 = static_cast<std::size_t>(t1);
    const auto i2 = static_cast<std::size_t>(t2);
    // A removed tube neither absorbs (its stretch would vanish with it) nor is
    // absorbed again (its far end would be used twice).
    if (run.tubeRemoved[i1] != 0 || run.tubeRemoved[i2] != 0) {
        return std::nullopt;
    }
    const SupportTube& survivor = doc.tube.tubes[i1];
    const SupportTube& absorbed = doc.tube.tubes[i2];
    if (survivor.tubeType != absorbed.tubeType) {
        return std::nullopt;
    }
    const std::optional<Pairing> pairing = FindPairing(survivor, absorbed);
    if (!pairing) {
        return std::nullopt;
    }
    // A tube with an end that names no node has no real direction, and its
    // marked one could pass the angle test by accident.
    if (!TubeJoinsTwoNodes(doc, survivor) || !TubeJoinsTwoNodes(doc, absorbed)) {
        return std::nullopt;
    }
    const Vec3 direction1 = TubeDirection(doc, t1, pairing->survivorEnd);
    const Vec3 direction2 = TubeDirection(doc, t2, pairing->absorbedEnd);
    if (ClearlyNotOpposite(direction1, direction2)) {
        return std::nullopt;
    }
    const double angle = AngleBetween(direction1, direction2);
    if (!(angle > MergeAngleThreshold)) {
        return std::nullopt;
    }
    return Merge{*pairing, angle};
}

// The survivor (entry `kept` at `node`) takes over the far end of the absorbed
// tube (entry `gone`), which is flagged removed, and the index learns the
// new shape.
void ApplyMerge(TrackDocument& doc, OptimizerRun& run, std::int32_t node, NodeTubeEntry kept, NodeTubeEntry gone,
                const Merge& merge) {
    NodeTubeIndex& index = run.index;
    const std::size_t nodeCount = doc.fren.freeNodes.size();
    SupportTube& survivor = doc.tube.tubes[static_cast<std::size_t>(kept.tube)];
    const SupportTube& absorbed = doc.tube.tubes[static_cast<std::size_t>(gone.tube)];

    TubeEnd& rewritten = EndOf(survivor, merge.pairing.survivorEnd);
    rewritten = EndOf(absorbed, OtherEnd(merge.pairing.absorbedEnd));
    run.tubeRemoved[static_cast<std::size_t>(gone.tube)] = 1;

    // The absorbed tube's far free node now lists the survivor in its place,
    // with the survivor's other node as seen from here.
    if (gone.otherNode >= 0) {
        index.rewrite(gone.otherNode, gone.tube, NodeTubeEntry{kept.tube, kept.otherNode});
    }
    // The free node at the survivor's kept end must learn where the survivor
    // now leads, or a later repair there goes astray.
    const std::int32_t keptNode = FreeNodeOf(EndOf(survivor, OtherEnd(merge.pairing.survivorEnd)), nodeCount);
    if (keptNode >= 0) {
        index.rewrite(keptNode, kept.tube, NodeTubeEntry{kept.tube, FreeNodeOf(rewritten, nodeCount)});
    }

    if (run.report != nullptr) {
        run.report->push_back(MergeEvent{node, kept.tube, gone.tube, merge.angle});
    }
}

}  // namespace

void MergeCollinearTubes(TrackDocument& doc, OptimizerRun& run) {
    const std::int32_t nodeCount = run.index.nodeCount();
    for (std::int32_t node = 0; node < nodeCount; ++node) {
        const std::span<NodeTubeEntry> list = run.index.entries(node);
        for (std::size_t j = 0; j + 1 < list.size(); ++j) {
            for (std::size_t k = j + 1; k < list.size(); ++k) {
                // Re-read for every pair: a repair earlier in the run may have
                // rewritten entries of this very list.
                if (const std::optional<Merge> merge = TestPair(doc, run, list[j].tube, list[k].tube)) {
                    ApplyMerge(doc, run, node, list[j], list[k], *merge);
                }
            }
        }
    }
}

}  // namespace vk
