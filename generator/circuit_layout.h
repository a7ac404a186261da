// Where the generated track runs and where its support columns stand.
//
// The circuit is a closed serpentine: straight rows along x, joined by
// U-turns, with a return leg along the left side that holds the station. Rows
// keep the area square as the track grows, so coordinates stay small enough
// that every position the generator makes is exact in single precision.
#pragma once

#include <cstdint>
#include <vector>

#include "generator/random.h"
#include "trackio/document.h"

namespace vk {

inline constexpr float kColumnSpacing = 4.0F;  // between neighbouring columns of a row
inline constexpr float kRowGap = 24.0F;        // between neighbouring rows
inline constexpr float kLevelHeight = 2.5F;    // between the free nodes of a column
inline constexpr std::int32_t kMinLevels = 3;
inline constexpr std::int32_t kMaxLevels = 8;

struct ColumnSite {
    float x = 0.0F;
    float z = 0.0F;
    std::int32_t row = 0;
    std::int32_t levels = kMinLevels;  // free nodes stacked above the foundation
    [[nodiscard]] float trackHeight() const { return static_cast<float>(levels) * kLevelHeight + 1.5F; }
};

struct CircuitLayout {
    std::int32_t rows = 2;
    float rightX = 0.0F;                 // x of the U-turns on the right side
    std::vector<ColumnSite> sites;       // every column, in circuit order
    std::vector<std::int32_t> rowBegin;  // first site of each row, plus the end
};

// Places `columns` columns (at least 1) along a circuit sized for them.
CircuitLayout PlanCircuit(std::int32_t columns, SplitMix64& random);

// Fills the track chunk, the spline and the segments for the circuit.
void BuildTrackPath(const CircuitLayout& layout, SplitMix64& random, TrackDocument& doc);

}  // namespace vk
