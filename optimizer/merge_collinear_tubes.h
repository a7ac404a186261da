// Merging tubes that continue each other in a straight line through a free node.
#pragma once

#include "optimizer/optimizer_run.h"
#include "trackio/document.h"

namespace vk {

// Two tubes continue each other when the angle between them, seen from the
// shared node, is strictly greater than this (about 179.4°). The decimal value
// is the constant itself; it is not derived from π.
inline constexpr double MergeAngleThreshold = 3.13159265358979;

// Visits the free nodes in increasing order and examines every pair of tubes
// in each node's list: when both are live, of one tubeType, meet end to end,
// both join two existing nodes and continue each other, the tube listed first
// takes over the far end of the other, which is flagged removed. The index is
// kept true as it goes, so a merged tube can merge again at a node visited
// later in the same run.
void MergeCollinearTubes(TrackDocument& doc, OptimizerRun& run);

}  // namespace vk
