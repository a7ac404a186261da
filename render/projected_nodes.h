// The track's nodes projected onto the page once, and where each tube's ends
// land: a tube is drawn only when both ends name nodes with finite positions.
#pragma once

#include <cstdint>
#include <vector>

#include "render/page_frame.h"
#include "render/projection.h"
#include "trackio/document.h"

namespace vk {

// Node positions in one view; a node whose position is not finite has none
// and is counted in `leftOut`. `extent` covers every projected node.
struct ProjectedNodes {
    std::vector<PagePoint> foundations;
    std::vector<PagePoint> freeNodes;
    std::vector<std::uint8_t> foundationDrawn;
    std::vector<std::uint8_t> freeNodeDrawn;
    std::int64_t leftOut = 0;
    Extent extent;
};

ProjectedNodes ProjectNodes(const TrackDocument& doc, View view);

// Tubes that cannot be drawn, by reason.
struct LeftOutTubes {
    std::int64_t namingNoNode = 0;   // an end's kind or index names no node
    std::int64_t onLeftOutNode = 0;  // an end's node has no finite position
};

// Both ends' projected positions, or false after counting in `leftOut` why
// the tube cannot be drawn.
bool TubeEnds(const ProjectedNodes& nodes, const SupportTube& tube, PagePoint& a, PagePoint& b, LeftOutTubes& leftOut);

}  // namespace vk
