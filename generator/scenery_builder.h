// Scenery, terrain, environment and info text of a generated track.
#pragma once

#include <cstdint>

#include "generator/circuit_layout.h"
#include "generator/random.h"
#include "trackio/document.h"

namespace vk {

// Scenery objects beside the rows: SCEN records and named SCOB objects.
void BuildScenery(const CircuitLayout& layout, SplitMix64& random, TrackDocument& doc);

// A terrain grid of `columns` × `rows` cells (each at least 1) with gentle hills.
void BuildTerrain(std::int32_t columns, std::int32_t rows, SplitMix64& random, TrackDocument& doc);

// The environment texts and the info text.
void BuildEnvironment(std::uint64_t seed, std::int32_t columns, TrackDocument& doc);

}  // namespace vk
