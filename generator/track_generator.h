// A seeded generator of complete synthetic tracks, for samples, tests and
// benchmarks. The same options give the same document on every platform.
#pragma once

#include <cstdint>

#include "trackio/document.h"

namespace vk {

struct GeneratorOptions {
    std::uint64_t seed = 1;
    std::int32_t columns = 200;  // support columns along the circuit: the main size knob
    bool terrain = false;        // add a "TERA" grid
    std::int32_t terrainColumns = 64;
    std::int32_t terrainRows = 64;
};

// Builds a whole track in memory: a closed circuit with its segments and track
// records, the support structures that hold it up, scenery, environment texts
// and, on request, terrain. Non-positive sizes are taken as the smallest
// sensible ones, so every call gives a document that saves.
TrackDocument GenerateTrack(const GeneratorOptions& options);

}  // namespace vk
