// The support structures of a generated track, as designers build them.
#pragma once

#include "generator/circuit_layout.h"
#include "generator/random.h"
#include "trackio/document.h"

namespace vk {

// Tube types of the generated structures. Only tubes of one type merge.
inline constexpr std::int32_t kColumnTube = 1;    // columns and their crossbeams
inline constexpr std::int32_t kBraceTube = 2;     // horizontal braces between columns
inline constexpr std::int32_t kDiagonalTube = 3;  // X braces between columns
inline constexpr std::int32_t kCatwalkTube = 4;   // catwalk posts on top of columns
inline constexpr std::int32_t kStrutTube = 5;     // raking struts beside the columns

// Fills foundations, free nodes, tubes and the RASC and CATW records. Every
// column stands on a foundation and runs straight up through several free
// nodes to a crossbeam under the track; neighbouring columns share braces;
// some columns have a catwalk post or a raking strut beside them. Free nodes
// of some columns are numbered from the top down, and struts have unevenly
// spaced nodes, so that a single optimizer run leaves work for the next one.
// Every position is exact in single precision, so straight joints are
// exactly straight.
void BuildSupports(const CircuitLayout& layout, SplitMix64& random, TrackDocument& doc);

}  // namespace vk
