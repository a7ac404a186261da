// Projecting every node once and finding where each tube's ends land.
#include "render/projected_nodes.h"

#include <cmath>
#include <cstddef>

namespace vk {

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Both vectors keep one slot per node, left out or not, so that a tube end's index finds its node
// directly; a skipped slot holds a default point that only its zero flag marks as unusable.
template <class Nodes>
void ProjectList(const Nodes& nodes, View view, std::vector<PagePoint>& points, std::vector<std::uint8_t>& drawn,
                 ProjectedNodes& all) {
    points.resize(nodes.size());
    drawn.assign(nodes.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Skipped before the extent sees it, since one infinite coordinate would spoil the scale
        // of the whole picture.
        if (!Finite(nodes[i].position)) {
            ++all.leftOut;
            continue;
        }
        points[i] = Project(view, nodes[i].position);
        drawn[i] = 1;
        all.extent.add(points[i]);
    }
}

enum class EndState { Drawn, NamesNoNode, NodeLeftOut };

// Writes `at` only when the result is Drawn; otherwise the caller's point keeps its old value.
EndState Resolve(const ProjectedNodes& nodes, const TubeEnd& end, PagePoint& at) {
    const std::vector<PagePoint>* points = nullptr;
    const std::vector<std::uint8_t>* drawn = nullptr;
    if (end.kind == 1) {
        points = &nodes.foundations;
        drawn = &nodes.foundationDrawn;
    } else if (end.kind == 2) {
        points = &nodes.freeNodes;
        drawn = &nodes.freeNodeDrawn;
    } else {
        return EndState::NamesNoNode;
    }
    if (end.index < 0 || static_cast<std::size_t>(end.index) >= points->size()) {
        return EndState::NamesNoNode;
    }
    const auto i = static_cast<std::size_t>(end.index);
    if ((*drawn)[i] == 0) return EndState::NodeLeftOut;
    at = (*points)[i];
    return EndState::Drawn;
}

}  // namespace

// Both lists add to the same extent and left-out count, so the frame fits foundations and free
// nodes together.
ProjectedNodes ProjectNodes(const TrackDocument& doc, View view) {
    ProjectedNodes nodes;
    ProjectList(doc.fund.foundations, view, nodes.foundations, nodes.foundationDrawn, nodes);
    ProjectList(doc.fren.freeNodes, view, nodes.freeNodes, nodes.freeNodeDrawn, nodes);
    return nodes;
}

bool TubeEnds(const ProjectedNodes& nodes, const SupportTube& tube, PagePoint& a, PagePoint& b, LeftOutTubes& leftOut) {
    const EndState first = Resolve(nodes, tube.end1, a);
    const EndState second = Resolve(nodes, tube.end2, b);
    // Checked first so that a tube is counted once: with one end on a left-out node and the other
    // naming none, only namingNoNode goes up.
    if (first == EndState::NamesNoNode || second == EndState::NamesNoNode) {
        ++leftOut.namingNoNode;
        return false;
    }
    if (first == EndState::NodeLeftOut || second == EndState::NodeLeftOut) {
        ++leftOut.onLeftOutNode;
        return false;
    }
    return true;
}

}  // namespace vk
