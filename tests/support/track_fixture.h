// A hand-made track file with every chunk kind holding records, in the form
// that a save writes (so loading and saving it must give it back byte for
// byte), and the chunk trees that it is made of, for tests that change them.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/support/byte_builder.h"

namespace vk::test {

// Single bit patterns that must survive a load and a save unchanged.
inline constexpr std::uint32_t kSignallingNaN = 0x7FA00001;
inline constexpr std::uint32_t kNegativeQuietNaN = 0xFFC00123;
inline constexpr std::uint32_t kSmallestDenormal = 0x00000001;
inline constexpr std::uint32_t kNegativeInfinity = 0xFF800000;
inline constexpr std::uint32_t kNegativeZero = 0x80000000;

inline std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The top-level chunks of the fixture: TRCK (with INFO, BEZR, SEGM, SUPP and
// its five children), SCEN (with SCOB), TERA when `terrain`, and ENVC.
std::vector<Chunk> FixtureChunks(bool terrain = true);

// The same chunks with no records, no texts and no terrain: what a save of a
// cleared document writes.
std::vector<Chunk> EmptyChunks();

inline File FixtureFile(bool terrain = true) { return MakeFile(FixtureChunks(terrain)); }

}  // namespace vk::test
