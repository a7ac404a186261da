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
//
// What lets a run work from so little:
// - A pair is matched by the ends through which the index lists both tubes
//   at the visited node. (The rule is wider: the first of the four end
//   pairings whose ends are equal, wherever they meet. But two tubes that
//   share this node and meet at another one as well point the same way from
//   either, and never merge.)
// - A tube's direction is taken from the visited node to its far end's node,
//   so no direction is stored, nor worked out again after a merge.
// - A survivor pairs no more at the node where it absorbed a tube: it now
//   runs straight through that node, so a tube there that shares one of its
//   ends lies along it, not beyond it.
// - So the absorbed tube's far node follows from its own record, an index
//   entry holds only the tube and the end, and a node's list needs repairing
//   only while its turn is still to come: once visited, nothing reads it.
void MergeCollinearTubes(TrackDocument& doc, OptimizerRun& run);

}  // namespace vk
