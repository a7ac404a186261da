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
// Two tubes meet at the node whose list they share, by the ends the index
// names. (The rule that decides is wider: the first of the four end pairings
// whose ends are equal, wherever they meet. But a pair that meets elsewhere
// never merges: two tubes that share this node and another one point the same
// way from either. Nor does a survivor merge again at the node where it
// absorbed a tube: it now runs straight through that node, so any tube there
// that shares one of its ends lies along it, not beyond it.) The absorbed
// tube's far node therefore follows from its own record, the index needs no
// more than the tube and the end, and a node's list is only ever rewritten
// before the node's turn: later, nothing reads it.
void MergeCollinearTubes(TrackDocument& doc, OptimizerRun& run);

}  // namespace vk
