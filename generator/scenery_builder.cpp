// Trees, buildings and path furniture along the circuit; the ground; the sky.
#include "generator/scenery_builder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace vk {

namespace {

// Fills the parts of a track that carry no load: objects scattered beside the rows, a height grid,
// and fixed or seed-derived texts. BuildScenery needs a finished layout, since each object is
// placed relative to a randomly picked column, while the terrain and the texts depend only on
// their arguments. The scenery and terrain builders draw from the random source they are given, so
// the order of their draws, and of the calls if they share one, decides the result.
// BuildEnvironment draws nothing.
struct SceneryKind {
    const char* name;
    const char* group;
};

constexpr std::array<SceneryKind, 8> kSceneryKinds{{
    {"oak_tree", "scenery/nature"},
    {"pine_tree", "scenery/nature"},
    {"ticket_booth", "scenery/buildings"},
    {"queue_fence", "scenery/path"},
    {"lamp_post", "scenery/path"},
    {"bench", "scenery/path"},
    {"fountain", "scenery/water"},
    {"food_stall", "scenery/buildings"},
}};

// Rotation about the vertical axis by quarter turns: exact in single precision.
void QuarterTurn(std::int32_t quarters, ScobRecord& object) {
    // Callers pass 0 to 3, so the default case is the third quarter turn.
    switch (quarters % 4) {
        case 0:
            object.row1 = {1, 0, 0};
            object.row2 = {0, 1, 0};
            object.row3 = {0, 0, 1};
            break;
        case 1:
            object.row1 = {0, 0, 1};
            object.row2 = {0, 1, 0};
            object.row3 = {-1, 0, 0};
            break;
        case 2:
            object.row1 = {-1, 0, 0};
            object.row2 = {0, 1, 0};
            object.row3 = {0, 0, -1};
            break;
        default:
            object.row1 = {0, 0, -1};
            object.row2 = {0, 1, 0};
            object.row3 = {1, 0, 0};
            break;
    }
}

// A spot between two rows, near a random column.
Vec3 SpotBesideTrack(const CircuitLayout& layout, SplitMix64& random) {
    // Needs at least one site, as below(0) would divide by zero; BuildScenery returns early for an
    // empty layout.
    const ColumnSite& site =
        layout.sites[static_cast<std::size_t>(random.below(static_cast<std::int32_t>(layout.sites.size())))];
    const float side = random.chance(50) ? 1.0F : -1.0F;
    const float offset = static_cast<float>(random.between(24, 40)) * 0.25F;  // 6 … 10 m
    // Even from a column half a metre off its row, the spot is at most 10.5 m from the row line,
    // less than half of the 24 m row gap. It therefore stays on its own side of the middle between
    // two rows.
    return Vec3{site.x + static_cast<float>(random.between(-8, 8)) * 0.25F, 0.0F, site.z + side * offset};
}

// Rises from 0 to half the period and falls back, for values from 0 up: with period 32, 20 gives
// 12 and 40 gives 8.
std::int32_t Triangle(std::int32_t value, std::int32_t period) {
    const std::int32_t phase = value % period;
    return std::min(phase, period - phase);
}

}  // namespace

void BuildScenery(const CircuitLayout& layout, SplitMix64& random, TrackDocument& doc) {
    if (layout.sites.empty()) {
        return;
    }
    // Both counts grow with the track but never reach zero: 100 columns give 58 plain records and
    // 16 named objects.
    const std::size_t plainCount = layout.sites.size() / 2 + 8;
    doc.scen.scenRecords.reserve(plainCount);
    for (std::size_t i = 0; i < plainCount; ++i) {
        ScenRecord record;
        record.vector = SpotBesideTrack(layout, random);
        record.realValue = static_cast<float>(random.below(8)) * 0.5F;  // heading
        record.intValue = random.between(1, 40);                        // object kind
        doc.scen.scenRecords.push_back(record);
    }

    const std::size_t objectCount = layout.sites.size() / 8 + 4;
    doc.scob.scobRecords.reserve(objectCount);
    for (std::size_t i = 0; i < objectCount; ++i) {
        const SceneryKind& kind = kSceneryKinds[static_cast<std::size_t>(random.below(kSceneryKinds.size()))];
        ScobRecord object;
        object.text1 = kind.name;
        object.text2 = kind.group;
        // Turn, spot and scale are drawn in separate statements, which fixes their order.
        QuarterTurn(random.below(4), object);
        object.column4 = SpotBesideTrack(layout, random);
        // A single factor for all three axes, from 0.75 to 1.5 in quarter steps, keeps the
        // object's proportions.
        const float scale = static_cast<float>(random.between(3, 6)) * 0.25F;
        object.vector5 = Vec3{scale, scale, scale};
        doc.scob.scobRecords.push_back(std::move(object));
    }
}

void BuildTerrain(std::int32_t columns, std::int32_t rows, SplitMix64& random, TrackDocument& doc) {
    // Each side at most 8192 cells, so the grid's size field stays in range.
    const std::int32_t c = std::clamp(columns, 1, 8192);
    // Values below 1 become 1, so the grid is never empty.
    const std::int32_t r = std::clamp(rows, 1, 8192);
    TeraBlock& terrain = doc.tera.terrain;
    terrain.present = true;
    terrain.columnCount = c;
    terrain.rowCount = r;
    terrain.real1 = 4.0F;   // cell size
    terrain.real2 = -2.0F;  // lowest height
    terrain.text1 = "grass_meadow";
    terrain.real3 = 0.25F;
    terrain.text2 = "rock_cliff";
    terrain.real4 = 1.5F;
    terrain.text3 = "sand_path";
    terrain.real5 = 0.0F;
    terrain.rawByte = 7;
    terrain.flag = true;
    // Widened before multiplying; the largest grid has 8192 × 8192 = 67,108,864 cells.
    terrain.cells.resize(static_cast<std::size_t>(c) * static_cast<std::size_t>(r));
    // Gentle hills from two triangle waves, roughened on a 1/16 m grid.
    for (std::int32_t row = 0; row < r; ++row) {
        for (std::int32_t column = 0; column < c; ++column) {
            const std::int32_t hills = Triangle(column, 32) + Triangle(row, 48);
            // The waves peak at 16 and 24, so heights run from 0 to 40 × 0.125 + 7 × 0.0625 =
            // 5.4375. Each cell takes one draw, row by row, and swapping the loops would give
            // another terrain for the same seed.
            const float height = static_cast<float>(hills) * 0.125F + static_cast<float>(random.below(8)) * 0.0625F;
            terrain
                .cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(c) + static_cast<std::size_t>(column)] =
                height;
        }
    }
}

// Here columns means support columns, not grid cells as in BuildTerrain. It only goes into the
// info text, so equal arguments give equal texts.
void BuildEnvironment(std::uint64_t seed, std::int32_t columns, TrackDocument& doc) {
    doc.envc.environment.text1 = "sky_clear_noon";
    doc.envc.environment.text2 = "fog=0.002;sun=35,120;ambient=0.40;wind=2.5";
    doc.info.infoText = "Synthetic track, seed " + std::to_string(seed) + ", " + std::to_string(columns) +
                        " support columns. Made by strutwise generate.";
}

}  // namespace vk
