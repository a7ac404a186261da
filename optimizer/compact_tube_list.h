// The last step of a run: dropping the tubes that were merged away.
#pragma once

#include "optimizer/optimizer_run.h"
#include "trackio/document.h"

namespace vk {

// Removes every tube flagged removed from doc's tubes and keeps the others in
// their order, so a tube's new position is its old one minus the number of
// removed tubes before it. Nothing outside `tubes` changes.
void CompactTubeList(TrackDocument& doc, const OptimizerRun& run);

}  // namespace vk
