// One whole optimizer run: index, merge, compact.
#include <cstdint>
#include <limits>

#include "optimizer/compact_tube_list.h"
#include "optimizer/merge_collinear_tubes.h"
#include "optimizer/optimizer.h"
#include "optimizer/optimizer_run.h"

namespace vk {

void OptimizeSupports(TrackDocument& doc, std::vector<MergeEvent>* report) {
    // Tube and node numbers are int32 in the file and in the index; a list
    // longer than that cannot have come from a file and is left alone.
    constexpr auto kLimit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    if (doc.tube.tubes.size() > kLimit || doc.fren.freeNodes.size() > kLimit) {
        return;
    }
    OptimizerRun run;
    run.report = report;
    StartOptimizerRun(doc, run);
    MergeCollinearTubes(doc, run);
    CompactTubeList(doc, run);
}

}  // namespace vk
