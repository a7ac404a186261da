// `strutwise generate -o OUT [--seed S] [--columns N] [--terrain]
// [--terrain-size CxR]`: a synthetic track from the project's own generator,
// written by the project's own writer.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace vk {

struct GenerateArgs {
    std::string output;
    std::uint64_t seed = 1;
    std::int32_t columns = 200;
    bool terrain = false;
    std::int32_t terrainColumns = 64;
    std::int32_t terrainRows = 64;
};

// The largest values the command accepts: enough for tracks of hundreds of
// megabytes, small enough that the file stays within the format's int32 sizes.
inline constexpr std::int32_t kMaxGeneratedColumns = 2'000'000;
inline constexpr std::int32_t kMaxTerrainSide = 8192;

struct TerrainSize {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};

// "CxR" (or "CXR") with both sides in 1 … kMaxTerrainSide; nothing otherwise.
std::optional<TerrainSize> ParseTerrainSize(std::string_view text);

// Exit 0 with "Saved NAME (N bytes)" on `out`, 1 when the save failed.
int RunGenerate(const GenerateArgs& args, std::ostream& out, std::ostream& err);

}  // namespace vk
