// The support optimizer's public entry point: one run that merges support
// tubes continuing each other in a straight line through a free node.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "trackio/document.h"

namespace vk {

// One merge made by a run: at free node `node`, tube `survivor` took over the
// far end of tube `absorbed`, which then left the list. `angle` is the angle in
// radians between the two tubes seen from the shared node.
struct MergeEvent {
    std::int32_t node;
    std::int32_t survivor;
    std::int32_t absorbed;
    double angle;
};

// The tag of the one chunk that a run changes. The chunks saved before it stay
// as loaded, so a save of the result may write them while the runs work.
inline constexpr std::string_view kChunkChangedByOptimizer = "TUBE";

// One optimizer run on doc's support tubes, changed in place. When `report` is
// given it receives every merge in the order made; tube numbers are positions
// at the start of the run.
void OptimizeSupports(TrackDocument& doc, std::vector<MergeEvent>* report = nullptr);

}  // namespace vk
