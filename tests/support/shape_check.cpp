// Segment containment and coverage on exact integer coordinates.
#include "tests/support/shape_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "optimizer/tube_geometry.h"
#include "tests/support/structure.h"

namespace vk::test {

namespace {

// Turns tubes into segments between whole-number points, in units of 1/64, and compares two sets
// of them by containment rather than equality, so collinear tubes merged into one still count as
// the same shape. ShapeDifference builds a segment list for each document and sets aside the tubes
// that do not join two nodes, which are compared field by field. One `exact` flag runs through the
// position lookups and has to be read before the segments are used, because a coordinate that does
// not fit is stored as 0. Lies then tests inputs against survivors, and Covered tests survivors
// against inputs.
struct Point {
    std::int64_t x, y, z;
    bool operator==(const Point&) const = default;
};

struct Segment {
    Point a, b;
    std::int32_t type;
    // Index in the document's whole tube list, not in the segment list, which skips tubes that do
    // not join two nodes; the messages name this index.
    std::size_t tube;
};

// 1.5 gives 96, while 0.01 gives 0.64 and clears `exact`. NaN fails the floor comparison and
// infinity the size limit, so neither reaches the cast. The flag is only ever cleared here, so one
// call's failure outlasts later successes.
std::int64_t Scaled(float value, bool& exact) {
    const double scaled = static_cast<double>(value) * 64.0;
    if (std::floor(scaled) != scaled || std::fabs(scaled) > 1e15) {
        exact = false;
        return 0;
    }
    return static_cast<std::int64_t>(scaled);
}

// Any kind but 1 is looked up among the free nodes and the index is not checked, so callers first
// ask TubeJoinsTwoNodes. The result always holds a point; trouble is reported through `exact`.
std::optional<Point> Position(const TrackDocument& doc, const TubeEnd& end, bool& exact) {
    const Vec3* p = nullptr;
    if (end.kind == 1) {
        p = &doc.fund.foundations[static_cast<std::size_t>(end.index)].position;
    } else {
        p = &doc.fren.freeNodes[static_cast<std::size_t>(end.index)].position;
    }
    return Point{Scaled(p->x, exact), Scaled(p->y, exact), Scaled(p->z, exact)};
}

Point Minus(const Point& p, const Point& q) { return Point{p.x - q.x, p.y - q.y, p.z - q.z}; }
std::int64_t Dot(const Point& p, const Point& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
// All three parts of the cross product must be 0. A zero vector passes too, which lets a segment's
// own start point lie on it.
bool Parallel(const Point& p, const Point& q) {
    return p.y * q.z - p.z * q.y == 0 && p.z * q.x - p.x * q.z == 0 && p.x * q.y - p.y * q.x == 0;
}

// Where P falls on segment AB, as (P − A)·(B − A), or nothing when P is off it.
std::optional<std::int64_t> ParameterOn(const Segment& s, const Point& p) {
    const Point ab = Minus(s.b, s.a);
    const Point ap = Minus(p, s.a);
    if (ab == Point{0, 0, 0}) {
        return p == s.a ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    // The result grows from 0 at A to |AB|² at B. With A at 0 and B at 128 on one axis, a point at
    // 64 gives 64 · 128 = 8192 of 16384.
    const std::int64_t t = Dot(ap, ab);
    if (!Parallel(ap, ab) || t < 0 || t > Dot(ab, ab)) {
        return std::nullopt;
    }
    return t;
}

// Two ends on a straight segment put everything between them on it. The optionals are tested for
// holding a value, so a parameter of 0 counts as found.
bool Lies(const Segment& inner, const Segment& outer) {
    return inner.type == outer.type && ParameterOn(outer, inner.a) && ParameterOn(outer, inner.b);
}

bool Covered(const Segment& survivor, const std::vector<Segment>& inputs) {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const Segment& input : inputs) {
        if (Lies(input, survivor)) {
            const std::int64_t ta = *ParameterOn(survivor, input.a);
            const std::int64_t tb = *ParameterOn(survivor, input.b);
            spans.emplace_back(std::min(ta, tb), std::max(ta, tb));
        }
    }
    // Without this a survivor of zero length would pass with no input at all, as its `reached` and
    // its squared length are both 0.
    if (spans.empty()) {
        return false;
    }
    std::sort(spans.begin(), spans.end());
    const Point ab = Minus(survivor.b, survivor.a);
    std::int64_t reached = 0;
    for (const auto& [from, to] : spans) {
        // Spans that just touch leave no gap: (0, 8192) and (8192, 16384) cover the whole, but a
        // second span from 10240 would not.
        if (from > reached) {
            return false;
        }
        // A span nested in an earlier one must not pull the covered end back.
        reached = std::max(reached, to);
    }
    return reached == Dot(ab, ab);
}

}  // namespace

std::string ShapeDifference(const TrackDocument& before, const TrackDocument& after) {
    bool exact = true;
    std::vector<Segment> inputs;
    std::vector<SupportTube> inputsWithoutNodes;
    for (std::size_t t = 0; t < before.tube.tubes.size(); ++t) {
        const SupportTube& tube = before.tube.tubes[t];
        if (!TubeJoinsTwoNodes(before, tube)) {
            inputsWithoutNodes.push_back(tube);
            continue;
        }
        inputs.push_back(
            Segment{*Position(before, tube.end1, exact), *Position(before, tube.end2, exact), tube.tubeType, t});
    }
    std::vector<Segment> outputs;
    std::vector<SupportTube> outputsWithoutNodes;
    for (std::size_t t = 0; t < after.tube.tubes.size(); ++t) {
        const SupportTube& tube = after.tube.tubes[t];
        if (!TubeJoinsTwoNodes(after, tube)) {
            outputsWithoutNodes.push_back(tube);
            continue;
        }
        outputs.push_back(
            Segment{*Position(after, tube.end1, exact), *Position(after, tube.end2, exact), tube.tubeType, t});
    }
    // Asked before any comparison, since an inexact coordinate has become 0 and would give a
    // misleading answer.
    if (!exact) {
        return "node positions are not multiples of 1/64";
    }
    // The sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first one has.
    if (outputsWithoutNodes.size() != inputsWithoutNodes.size() ||
        !std::equal(inputsWithoutNodes.begin(), inputsWithoutNodes.end(), outputsWithoutNodes.begin(), SameTube)) {
        return "a tube with an end that names no node was changed or dropped";
    }
    // One survivor must hold the whole input; an input spread over two survivors is reported.
    for (const Segment& input : inputs) {
        const bool kept =
            std::any_of(outputs.begin(), outputs.end(), [&](const Segment& output) { return Lies(input, output); });
        if (!kept) {
            return "input tube " + std::to_string(input.tube) + " lies on no surviving tube of its type";
        }
    }
    // The opposite direction catches survivors that reach too far. Inputs 0 to 1 and 1 to 2 both
    // lie on a survivor from 0 to 3, yet they leave its last third uncovered.
    for (const Segment& output : outputs) {
        if (!Covered(output, inputs)) {
            return "surviving tube " + std::to_string(output.tube) + " is not covered by input tubes";
        }
    }
    return {};
}

}  // namespace vk::test
