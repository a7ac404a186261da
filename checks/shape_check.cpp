// Segment containment and coverage on exact integer coordinates, the pair test
// that tells when they apply, and the check of what tubes join.
#include "checks/shape_check.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "optimizer/tube_geometry.h"

namespace vk::check {

namespace {

// Coordinates are whole 1/64 units, so equality and the products below involve no rounding. The
// same type holds positions and the differences between them.
struct Point {
    std::int64_t x, y, z;
    bool operator==(const Point&) const = default;
};

// A tube that joins two nodes, as geometry. `tube` is its index in the document's own tube list,
// kept so that a message can name it.
struct Segment {
    Point a, b;
    std::int32_t type;
    std::size_t tube;
};

// Positions in 1/64 units below 2^29 keep every difference below 2^30, so the
// dot and cross products below stay far inside 64 bits.
constexpr double kScaledLimit = 536870912.0;  // 2^29

// A float times 64 is exact in a double, so the floor test finds any finer fraction: 1.5 gives 96,
// while 0.01 gives about 0.64 and fails. The comparison is negated so that NaN fails too. `exact`
// is only ever cleared, which lets one flag gather the outcome of many calls; the 0 returned on
// failure is no position, so callers must test the flag before using the result.
std::int64_t Scaled(float value, bool& exact) {
    const double scaled = static_cast<double>(value) * 64.0;
    if (!(std::fabs(scaled) < kScaledLimit) || std::floor(scaled) != scaled) {
        exact = false;
        return 0;
    }
    return static_cast<std::int64_t>(scaled);
}

// The position of the node that `end` names, which must exist.
Point Position(const TrackDocument& doc, const TubeEnd& end, bool& exact) {
    // The pointer is used unchecked, so callers first make sure of the node, with
    // TubeJoinsTwoNodes, EndNamesNode or a range check.
    const Vec3& p = *NodePosition(doc, end);
    return Point{Scaled(p.x, exact), Scaled(p.y, exact), Scaled(p.z, exact)};
}

Point Minus(const Point& p, const Point& q) { return Point{p.x - q.x, p.y - q.y, p.z - q.z}; }
std::int64_t Dot(const Point& p, const Point& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
// True when the cross product is zero, which holds for opposite directions as well and for a zero
// vector with anything. Callers use the sign of the dot product to tell the directions apart.
bool Parallel(const Point& p, const Point& q) {
    return p.y * q.z - p.z * q.y == 0 && p.z * q.x - p.x * q.z == 0 && p.x * q.y - p.y * q.x == 0;
}

// Where P falls on segment AB, as (P − A)·(B − A), or nothing when P is off it.
std::optional<std::int64_t> ParameterOn(const Segment& s, const Point& p) {
    const Point ab = Minus(s.b, s.a);
    const Point ap = Minus(p, s.a);
    // With A equal to B, every P would pass the tests below with t = 0, so a tube of no length is
    // compared as a point.
    if (ab == Point{0, 0, 0}) {
        return p == s.a ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    // Leaving out the division by the squared length keeps t an integer: it runs from 0 at A to
    // AB·AB at B. With A at 0 and B at 4 on one axis, P at 1 has t = 4 out of 16.
    const std::int64_t t = Dot(ap, ab);
    if (!Parallel(ap, ab) || t < 0 || t > Dot(ab, ab)) {
        return std::nullopt;
    }
    return t;
}

// A segment is convex, so having both ends of `inner` on `outer` puts all of it there, whichever
// way either one runs. The optionals are tested for holding a value; a parameter of 0 counts as
// found.
bool Lies(const Segment& inner, const Segment& outer) {
    return inner.type == outer.type && ParameterOn(outer, inner.a) && ParameterOn(outer, inner.b);
}

// Turns each input that lies on the survivor into a span of its parameter, then sweeps the sorted
// spans for gaps. For a survivor from 0 to 4 with inputs 0–1 and 4–1, the spans are (0, 4) and (4,
// 16), which meet and reach the full 16.
bool Covered(const Segment& survivor, const std::vector<Segment>& inputs) {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const Segment& input : inputs) {
        if (Lies(input, survivor)) {
            const std::int64_t ta = *ParameterOn(survivor, input.a);
            const std::int64_t tb = *ParameterOn(survivor, input.b);
            spans.emplace_back(std::min(ta, tb), std::max(ta, tb));
        }
    }
    // A survivor of no length has a full parameter of 0, so without this it would count as covered
    // by no input at all.
    if (spans.empty()) {
        return false;
    }
    std::sort(spans.begin(), spans.end());
    const Point ab = Minus(survivor.b, survivor.a);
    std::int64_t reached = 0;
    for (const auto& [from, to] : spans) {
        // The spans are sorted by their start, so no later one can fill this gap. Spans that only
        // touch leave none.
        if (from > reached) {
            return false;
        }
        // A span may end inside an earlier one, so the reach must not move back.
        reached = std::max(reached, to);
    }
    return reached == Dot(ab, ab);
}

// The ends are compared in their places: a tube with its two ends swapped is not the same tube to
// SameTube.
bool SameEnd(const TubeEnd& a, const TubeEnd& b) {
    return a.kind == b.kind && a.index == b.index && a.extra == b.extra;
}

// Singles by their bits: a NaN carried unchanged is the same.
bool SameTube(const SupportTube& a, const SupportTube& b) {
    return SameEnd(a.end1, b.end1) && SameEnd(a.end2, b.end2) && a.tubeType == b.tubeType && a.auxInt == b.auxInt &&
           std::bit_cast<std::uint32_t>(a.auxSingle) == std::bit_cast<std::uint32_t>(b.auxSingle);
}

// Tubes with an end that names no node never take part in a merge.
std::string UnjoinedDifference(const TrackDocument& before, const TrackDocument& after) {
    // Each list keeps the document's order, so the tubes are compared by their place among the
    // unjoined ones, and merges that shift the full tube list do not matter.
    std::vector<SupportTube> unjoinedBefore;
    for (const SupportTube& tube : before.tube.tubes) {
        if (!TubeJoinsTwoNodes(before, tube)) unjoinedBefore.push_back(tube);
    }
    std::vector<SupportTube> unjoinedAfter;
    for (const SupportTube& tube : after.tube.tubes) {
        if (!TubeJoinsTwoNodes(after, tube)) unjoinedAfter.push_back(tube);
    }
    // The sizes come first because this form of std::equal reads as many elements from the second
    // list as the first one has.
    if (unjoinedAfter.size() != unjoinedBefore.size() ||
        !std::equal(unjoinedBefore.begin(), unjoinedBefore.end(), unjoinedAfter.begin(), SameTube)) {
        return "a tube with an end that names no node was changed or dropped";
    }
    return {};
}

// Tubes with an end that names no node are left out, so a segment's place here can differ from its
// tube's index. When `exact` comes back false, some coordinates are placeholders and the segments
// must not be used.
std::vector<Segment> Segments(const TrackDocument& doc, bool& exact) {
    std::vector<Segment> segments;
    for (std::size_t t = 0; t < doc.tube.tubes.size(); ++t) {
        const SupportTube& tube = doc.tube.tubes[t];
        if (TubeJoinsTwoNodes(doc, tube)) {
            segments.push_back(
                Segment{Position(doc, tube.end1, exact), Position(doc, tube.end2, exact), tube.tubeType, t});
        }
    }
    return segments;
}

// A node named by a tube end, told apart by kind and index.
std::int64_t NodeKey(const TubeEnd& end) {
    // The kind fills the high 32 bits, where JoinDifference reads it back, and the index the low
    // ones: kind 2, index 5 gives 8589934597. The unsigned cast keeps a negative index from
    // spreading its sign over the kind. `extra` plays no part.
    return static_cast<std::int64_t>(end.kind) << 32 | static_cast<std::uint32_t>(end.index);
}

// Which nodes the tubes of one type connect, by union–find.
class Connections {
public:
    // Returns the node's own id, new or existing, not the root of its set. A new id is the next
    // index of `parent_` and starts as its own parent. With the type in the key, a node has a
    // separate id for each tube type that meets it.
    std::size_t add(std::int32_t type, const TubeEnd& end) {
        const auto [at, added] = ids_.try_emplace({type, NodeKey(end)}, parent_.size());
        if (added) parent_.push_back(at->second);
        return at->second;
    }
    // Returns the set's root, so two results are equal exactly when the nodes are connected. A
    // node that was never added gives nothing and is not added.
    [[nodiscard]] std::optional<std::size_t> find(std::int32_t type, const TubeEnd& end) {
        const auto at = ids_.find({type, NodeKey(end)});
        if (at == ids_.end()) return std::nullopt;
        return root(at->second);
    }
    void join(std::size_t a, std::size_t b) { parent_[root(a)] = root(b); }

private:
    std::size_t root(std::size_t i) {
        while (parent_[i] != i) {
            // Pointing each visited entry at its grandparent shortens the path for later lookups,
            // which is why even find() changes the object.
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    std::map<std::pair<std::int32_t, std::int64_t>, std::size_t> ids_;
    std::vector<std::size_t> parent_;
};

}  // namespace

std::string ShapeDifference(const TrackDocument& before, const TrackDocument& after) {
    bool exact = true;
    const std::vector<Segment> inputs = Segments(before, exact);
    const std::vector<Segment> outputs = Segments(after, exact);
    // This must come before any use of the segments, since an inexact coordinate was stored as 0.
    if (!exact) {
        return "node positions are not multiples of 1/64 within the range checked";
    }
    if (std::string unjoined = UnjoinedDifference(before, after); !unjoined.empty()) {
        return unjoined;
    }
    // Nothing may be lost: each input must lie whole on one output of its type. The loop after it
    // tests the reverse, that no output reaches where no input was.
    for (const Segment& input : inputs) {
        const bool kept =
            std::any_of(outputs.begin(), outputs.end(), [&](const Segment& output) { return Lies(input, output); });
        if (!kept) {
            return "input tube " + std::to_string(input.tube) + " lies on no surviving tube of its type";
        }
    }
    for (const Segment& output : outputs) {
        if (!Covered(output, inputs)) {
            return "surviving tube " + std::to_string(output.tube) + " is not covered by input tubes";
        }
    }
    return {};
}

bool MergesCanOnlyBeExact(const TrackDocument& doc) {
    // A run merges a pair only when its cosine is below about −0.99995; one
    // at or above −√0.999 ≈ −0.9995 is clearly short of that, whatever the
    // rounding of single-precision differences.
    constexpr double kClearlyBentSquaredCosine = 0.999;
    constexpr std::size_t kMostPairs = std::size_t{1} << 20;

    const std::size_t freeNodes = doc.fren.freeNodes.size();
    // A tube with both ends at one node is listed there twice, once for each end.
    std::vector<std::vector<std::pair<std::size_t, bool>>> listed(freeNodes);  // tube, listed by its end 1
    for (std::size_t t = 0; t < doc.tube.tubes.size(); ++t) {
        const SupportTube& tube = doc.tube.tubes[t];
        for (const bool first : {true, false}) {
            const TubeEnd& end = first ? tube.end1 : tube.end2;
            if (end.kind == 2 && end.index >= 0 && static_cast<std::size_t>(end.index) < freeNodes) {
                listed[static_cast<std::size_t>(end.index)].emplace_back(t, first);
            }
        }
    }
    bool exact = true;
    static_cast<void>(Segments(doc, exact));
    if (!exact) return false;
    // Every position that a pair below uses is a node of a tube that joins two
    // nodes, so it was found exact just now.
    std::size_t pairs = 0;
    for (std::size_t node = 0; node < freeNodes; ++node) {
        const auto& here = listed[node];
        if (here.size() < 2) continue;
        // Half the square slightly overstates the pairs, and the sum runs over all nodes. A single
        // node passes with 1448 tubes (1048352) and is refused with 1449 (1049800).
        pairs += here.size() * here.size() / 2;
        if (pairs > kMostPairs) return false;
        const Point origin = Position(doc, TubeEnd{2, static_cast<std::int32_t>(node), 0}, exact);
        for (std::size_t j = 0; j < here.size(); ++j) {
            const SupportTube& a = doc.tube.tubes[here[j].first];
            const TubeEnd& farA = here[j].second ? a.end2 : a.end1;
            if (!EndNamesNode(doc, farA)) continue;
            const Point directionA = Minus(Position(doc, farA, exact), origin);
            for (std::size_t k = j + 1; k < here.size(); ++k) {
                const SupportTube& b = doc.tube.tubes[here[k].first];
                const TubeEnd& farB = here[k].second ? b.end2 : b.end1;
                if (b.tubeType != a.tubeType || !EndNamesNode(doc, farB)) continue;
                const Point directionB = Minus(Position(doc, farB, exact), origin);
                const std::int64_t dot = Dot(directionA, directionB);
                // Both directions point away from the node, so a straight run has a negative dot
                // product. Zero or more is a right angle or sharper, or a tube of no length;
                // parallel and negative is an exact continuation.
                if (dot >= 0 || Parallel(directionA, directionB)) continue;
                // The dot product can take about 62 bits, so its square would overflow an integer.
                const auto squaredDot = static_cast<double>(dot) * static_cast<double>(dot);
                const double squaredLengths =
                    static_cast<double>(Dot(directionA, directionA)) * static_cast<double>(Dot(directionB, directionB));
                // With the sign known, comparing squares avoids a root. Directions (−100, 0, 0)
                // and (100, 1, 0) give 1e8 against 99909990, too nearly straight; with (100, 10,
                // 0) the limit is about 1.009e8 and the pair passes.
                if (squaredDot >= kClearlyBentSquaredCosine * squaredLengths) return false;
            }
        }
    }
    return true;
}

std::string JoinDifference(const TrackDocument& before, const TrackDocument& after) {
    if (std::string unjoined = UnjoinedDifference(before, after); !unjoined.empty()) {
        return unjoined;
    }
    // Per type and node: ends before less ends after. Per type: tubes lost.
    std::map<std::pair<std::int32_t, std::int64_t>, std::int64_t> endsLost;
    std::map<std::int32_t, std::int64_t> tubesLost;
    Connections connections;
    for (const SupportTube& tube : before.tube.tubes) {
        if (!TubeJoinsTwoNodes(before, tube)) continue;
        ++endsLost[{tube.tubeType, NodeKey(tube.end1)}];
        ++endsLost[{tube.tubeType, NodeKey(tube.end2)}];
        ++tubesLost[tube.tubeType];
        // All tubes of `before` must be joined before the first lookup below, since a surviving
        // tube may span a long chain of them.
        connections.join(connections.add(tube.tubeType, tube.end1), connections.add(tube.tubeType, tube.end2));
    }
    for (std::size_t t = 0; t < after.tube.tubes.size(); ++t) {
        const SupportTube& tube = after.tube.tubes[t];
        if (!TubeJoinsTwoNodes(after, tube)) continue;
        --endsLost[{tube.tubeType, NodeKey(tube.end1)}];
        --endsLost[{tube.tubeType, NodeKey(tube.end2)}];
        --tubesLost[tube.tubeType];
        const auto from = connections.find(tube.tubeType, tube.end1);
        const auto to = connections.find(tube.tubeType, tube.end2);
        // The surviving tube need not match any single earlier one; a path of tubes of its type
        // between the two nodes is enough.
        if (!from || !to || *from != *to) {
            return "surviving tube " + std::to_string(t) + " joins nodes that no tubes of its type connected";
        }
    }
    for (const auto& [typeAndNode, lost] : endsLost) {
        const auto& [type, node] = typeAndNode;
        const bool freeNode = node >> 32 == 2;
        if (lost < 0 || lost % 2 != 0 || (lost != 0 && !freeNode)) {
            return "tube type " + std::to_string(type) + " has " + std::to_string(lost) +
                   " ends fewer at a node (only pairs may go, and only at free nodes)";
        }
        // Each pair of ends gone from a node accounts for one tube. When a–n and n–b become a–b, n
        // loses 2 ends, a and b lose none, and the one tube lost leaves 1 − 2/2 = 0.
        tubesLost[type] -= lost / 2;
    }
    for (const auto& [type, unexplained] : tubesLost) {
        if (unexplained != 0) {
            return "tube type " + std::to_string(type) + " lost " + std::to_string(unexplained) +
                   " tubes more than its merged ends explain";
        }
    }
    return {};
}

}  // namespace vk::check
