// GenerateTrack: plans the circuit, then fills every part of the document from
// its own random stream.
#include "generator/track_generator.h"

#include <algorithm>

#include "generator/circuit_layout.h"
#include "generator/random.h"
#include "generator/scenery_builder.h"
#include "generator/support_builder.h"

namespace vk {

// Plans one layout and hands it to the path, support and scenery builders, which fill the same
// document in turn; terrain and environment do without it.
TrackDocument GenerateTrack(const GeneratorOptions& options) {
    // A count of 0 or −5 becomes 1, and the layout and the environment both get this clamped
    // value.
    const std::int32_t columns = std::max(options.columns, 1);
    SplitMix64 random(options.seed);
    SplitMix64 layoutRandom = random.fork(0x1A);
    SplitMix64 trackRandom = random.fork(0x2B);
    SplitMix64 supportRandom = random.fork(0x3C);
    SplitMix64 sceneryRandom = random.fork(0x4D);
    // Forked even when terrain is off, so that option leaves the other streams as they are.
    SplitMix64 terrainRandom = random.fork(0x5E);

    TrackDocument doc;
    const CircuitLayout layout = PlanCircuit(columns, layoutRandom);
    BuildTrackPath(layout, trackRandom, doc);
    BuildSupports(layout, supportRandom, doc);
    BuildScenery(layout, sceneryRandom, doc);
    if (options.terrain) {
        BuildTerrain(options.terrainColumns, options.terrainRows, terrainRandom, doc);
    }
    BuildEnvironment(options.seed, columns, doc);
    return doc;
}

}  // namespace vk
