// The generated circuit: column sites along serpentine rows, and the track
// chunk, spline and segments that follow the same path.
#include "generator/circuit_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace vk {

namespace {

// PlanCircuit sizes a closed circuit for a number of columns and places them along its rows;
// BuildTrackPath turns such a layout into document records. For that the layout is cut into
// straight legs, the legs into nodes with a position, direction and section, and each node becomes
// one spline record and one segment, written in the same order. One random source runs through
// both steps, so adding, dropping or moving a draw changes everything drawn after it. Cutting legs
// and nodes draws nothing.
constexpr float kLeftReturnX = -12.0F;  // x of the return leg that holds the station
constexpr float kCornerRadius = 4.0F;
constexpr float kHandleLength = 2.2F;  // about 0.55 × radius: a quarter circle per corner
constexpr float kStationHeight = 4.0F;
constexpr float kLegNodeSpacing = 16.0F;

// Only Station is known while a node is made. PathNodes hands out the other special sections
// afterwards, because they depend on a node's place in the whole list.
enum class Section { Plain, Station, Lift, Brake, Booster };

// A straight run parallel to x or z, from corner point to corner point. The rounding is not in
// here: PathNodes puts its end nodes kCornerRadius short of both points.
struct Leg {
    float x0, z0, x1, z1;
    std::int32_t row;  // −1 for U-turns and the return leg
};

struct PathNode {
    Vec3 position;
    float dirX = 0.0F;  // unit tangent, always along x or z
    float dirZ = 0.0F;
    float roll = 0.0F;
    Section section = Section::Plain;
};

// Zero stays zero, so the axis a leg does not run along adds nothing to offsets or lengths.
float Sign(float value) { return value > 0.0F ? 1.0F : (value < 0.0F ? -1.0F : 0.0F); }

// The 24-bit colours the track uses for rails, spine and supports.
constexpr std::array<std::int32_t, 8> kPalette{0xC01818, 0x1850C0, 0xE8C020, 0x20A040,
                                               0xF0F0F0, 0x303030, 0x8040A0, 0xE07010};

std::int32_t Colour(SplitMix64& random) { return kPalette[static_cast<std::size_t>(random.below(kPalette.size()))]; }

// Lists the legs in travel order, each starting where the one before ended. This needs an even row
// count: the last row then runs leftwards and ends at kLeftReturnX, where the return leg starts.
// With two rows the legs are row 0, a U-turn on the right, row 1 and the return leg.
std::vector<Leg> CircuitLegs(const CircuitLayout& layout) {
    std::vector<Leg> legs;
    // One leg per row, a U-turn after all rows but the last, and the return leg: exactly twice the
    // rows.
    legs.reserve(static_cast<std::size_t>(layout.rows) * 2);
    float x = kLeftReturnX;
    for (std::int32_t row = 0; row < layout.rows; ++row) {
        const float z = static_cast<float>(row) * kRowGap;
        const bool last = row + 1 == layout.rows;
        // Even rows run right to rightX. Odd rows turn at x = 0, short of the return leg at −12,
        // so the inner U-turns stay clear of it; only the last row goes on to it.
        const float endX = row % 2 == 0 ? layout.rightX : (last ? kLeftReturnX : 0.0F);
        legs.push_back(Leg{x, z, endX, z, row});
        if (!last) {
            legs.push_back(Leg{endX, z, endX, z + kRowGap, -1});
        }
        x = endX;
    }
    const float topZ = static_cast<float>(layout.rows - 1) * kRowGap;
    legs.push_back(Leg{kLeftReturnX, topZ, kLeftReturnX, 0.0F, -1});
    return legs;
}

// The spline's nodes: where each leg leaves and approaches its corners, every
// fourth column along a row, and every 16 m along the other legs.
std::vector<PathNode> PathNodes(const CircuitLayout& layout) {
    const std::vector<Leg> legs = CircuitLegs(layout);
    std::vector<PathNode> nodes;
    nodes.reserve(layout.sites.size() / 4 + legs.size() * 4 + 8);
    // Carried from leg to leg: a U-turn keeps the height of the last column before it.
    float height = kStationHeight;
    for (std::size_t l = 0; l < legs.size(); ++l) {
        const Leg& leg = legs[l];
        const float dx = Sign(leg.x1 - leg.x0);
        const float dz = Sign(leg.z1 - leg.z0);
        const bool returnLeg = l + 1 == legs.size();
        const Section section = returnLeg ? Section::Station : Section::Plain;
        const float roll = leg.row < 0 && !returnLeg ? 0.3F : 0.0F;
        // Captures height by reference, so each node takes the value set just before the call.
        auto add = [&](float x, float z) { nodes.push_back(PathNode{Vec3{x, height, z}, dx, dz, roll, section}); };

        if (returnLeg) {
            height = kStationHeight;
        }
        if (leg.row >= 0) {
            const auto first = static_cast<std::size_t>(layout.rowBegin[static_cast<std::size_t>(leg.row)]);
            const auto end = static_cast<std::size_t>(layout.rowBegin[static_cast<std::size_t>(leg.row) + 1]);
            // A row can be empty: a plan for one column has two rows and nothing in the second.
            // Such a row keeps the height it was entered with.
            if (first < end) {
                height = layout.sites[first].trackHeight();
            }
            add(leg.x0 + dx * kCornerRadius, leg.z0);
            for (std::size_t s = first; s < end; ++s) {
                // Updated for skipped columns too, so that the corner node after the loop gets the
                // height of the row's last column.
                height = layout.sites[s].trackHeight();
                if ((s - first) % 4 == 0) {
                    // Takes z from the leg, not the site: a column standing off the line does not
                    // bend the track.
                    add(layout.sites[s].x, leg.z0);
                }
            }
            add(leg.x1 - dx * kCornerRadius, leg.z1);
        } else {
            // One of the two products is zero and the other is positive, which gives the plain
            // length.
            const float length = (leg.x1 - leg.x0) * dx + (leg.z1 - leg.z0) * dz;
            add(leg.x0 + dx * kCornerRadius, leg.z0 + dz * kCornerRadius);
            // Stops 8 m short of the end to keep clear of the corner node at 4 m. A 24 m U-turn
            // gets no inner node, as 16 is not below 16; a 72 m return leg gets them at 16, 32 and
            // 48.
            for (float d = kLegNodeSpacing; d < length - 8.0F; d += kLegNodeSpacing) {
                add(leg.x0 + dx * d, leg.z0 + dz * d);
            }
            add(leg.x1 - dx * kCornerRadius, leg.z1 - dz * kCornerRadius);
        }
    }
    // The lift climbs out of the station; the brakes come just before it.
    std::size_t returnStart = nodes.size();
    // The return leg was added last and alone holds Station nodes, so walking back from the end
    // finds its first node.
    while (returnStart > 0 && nodes[returnStart - 1].section == Section::Station) {
        --returnStart;
    }
    for (std::size_t i = 0; i < 2 && i < returnStart; ++i) {
        nodes[i].section = Section::Lift;
    }
    // The Plain test keeps a lift node from becoming a brake on a very short list. For a single
    // column there are nine nodes: 0 and 1 are lift, 5 and 6 brake, 7 and 8 station, and of the
    // plain 2, 3 and 4 the booster pass takes 3.
    for (std::size_t i = returnStart >= 2 ? returnStart - 2 : 0; i < returnStart; ++i) {
        if (nodes[i].section == Section::Plain) {
            nodes[i].section = Section::Brake;
        }
    }
    // Boosters on the 2nd, 6th, 10th … stretch of plain track.
    std::size_t plain = 0;
    for (PathNode& node : nodes) {
        // The counter moves only on plain nodes, because && skips the increment for the others.
        if (node.section == Section::Plain && plain++ % 4 == 1) {
            node.section = Section::Booster;
        }
    }
    return nodes;
}

BezierRecord SplineRecord(const PathNode& node, SplitMix64& random) {
    BezierRecord record;
    const Vec3& p = node.position;
    const float hx = node.dirX * kHandleLength;
    const float hz = node.dirZ * kHandleLength;
    // Position, then the handle behind, the handle ahead, and the roll. Both handles keep the
    // node's height, so the track is level at each node and changes height only between them.
    record.values = {p.x, p.y, p.z, p.x - hx, p.y, p.z - hz, p.x + hx, p.y, p.z + hz, node.roll};
    record.flag1 = node.section == Section::Lift;
    record.flag2 = node.section == Section::Station;
    record.flag3 = random.chance(15);
    return record;
}

// Draws whole steps and scales them, so both bounds count steps: 2 to 8 at 0.5 gives 1.0 to 4.0.
float Steps(SplitMix64& random, std::int32_t lo, std::int32_t hi, float step) {
    return static_cast<float>(random.between(lo, hi)) * step;
}

// One segment per spline node, its kind from the section.
WholeSegment Segment(const PathNode& node, std::size_t position, SplitMix64& random) {
    WholeSegment segment;
    switch (node.section) {
        case Section::Station: segment.kind = 1; break;
        case Section::Lift: segment.kind = 2; break;
        case Section::Brake: segment.kind = 3; break;
        case Section::Booster: segment.kind = 4; break;
        case Section::Plain: segment.kind = 0; break;
    }
    segment.value1 = Colour(random);
    segment.value2 = Colour(random);
    segment.value3 = static_cast<std::int32_t>(position & 0xFFFFFFU);
    segment.flag1 = random.chance(50);
    segment.flag2 = node.section == Section::Station;
    // Fills only the block that belongs to the kind; plain track has none. The number of draws
    // differs by kind, so giving a node another section shifts the draws of all later nodes.
    switch (segment.kind) {
        case 1: {
            SegmentBlock1& b = segment.block1;
            b.single1 = Steps(random, 20, 60, 1.0F);  // dispatch interval
            b.single2 = Steps(random, 10, 30, 1.0F);
            b.single3 = Steps(random, 40, 120, 1.0F);
            b.single4 = 1.0F;
            b.flag1 = true;
            b.single5 = Steps(random, 2, 8, 0.5F);
            b.byte1 = static_cast<std::uint8_t>(random.between(1, 4));
            b.byte2 = static_cast<std::uint8_t>(random.between(0, 255));
            b.byte3 = 2;
            b.flag2 = random.chance(50);
            b.single6 = Steps(random, 0, 8, 0.25F);
            b.single7 = Steps(random, 0, 8, 0.25F);
            b.single8 = Steps(random, 0, 8, 0.25F);
            b.flag3 = random.chance(30);
            b.single9 = Steps(random, 1, 12, 0.5F);
            b.single10 = Steps(random, 1, 12, 0.5F);
            b.single11 = -1.0F;
            break;
        }
        case 2:
            // Braces evaluate their items from left to right, which fixes the order of the draws.
            // Function arguments would not promise that.
            segment.block2 = SegmentBlock2{Steps(random, 4, 12, 0.5F),
                                           Steps(random, 1, 6, 0.5F),
                                           0.0F,
                                           static_cast<std::uint8_t>(random.between(1, 3)),
                                           true,
                                           random.chance(50)};
            break;
        case 3:
            segment.block3 = SegmentBlock3{Steps(random, 4, 20, 0.5F), Steps(random, 8, 24, 0.5F),
                                           Steps(random, 0, 4, 0.25F), static_cast<std::uint8_t>(random.between(1, 5)),
                                           random.chance(70),          random.chance(20)};
            break;
        case 4: {
            SegmentBlock4& b = segment.block4;
            b.flag1 = true;
            b.flag2 = random.chance(50);
            b.single1 = Steps(random, 10, 40, 0.5F);  // acceleration
            b.single2 = Steps(random, 20, 60, 0.5F);  // top speed
            b.single3 = Steps(random, 0, 4, 0.25F);
            b.flag3 = random.chance(40);
            b.single4 = Steps(random, 0, 20, 0.5F);
            b.single5 = Steps(random, 0, 20, 0.5F);
            b.single6 = Steps(random, 0, 20, 0.5F);
            b.single7 = 0.5F;
            b.flag4 = random.chance(20);
            b.flag5 = random.chance(80);
            break;
        }
        default: break;
    }
    return segment;
}

constexpr std::array<const char*, 8> kTrackRecordNames{"Station", "Lift hill", "First drop",     "Camelback",
                                                       "Helix",   "Brake run", "Transfer track", "Maintenance shed"};

}  // namespace

CircuitLayout PlanCircuit(std::int32_t columns, SplitMix64& random) {
    CircuitLayout layout;
    const std::int64_t count = std::max<std::int32_t>(columns, 1);
    // About six times as many columns per row as rows: a square-ish area.
    std::int64_t rows = 2;
    // Computed in 64 bits, so the square cannot overflow for large counts. Steps of two keep the
    // row count even, as CircuitLegs needs: 100 columns give 6 rows, since 6 × 16 = 96 is too few.
    while (6 * rows * rows < count) {
        rows += 2;
    }
    layout.rows = static_cast<std::int32_t>(rows);
    // Rounded up to the fullest row: 100 columns in 6 rows give 17, and rightX = 4 × 20 = 80.
    const std::int64_t perRowMax = (count + rows - 1) / rows;
    layout.rightX = kColumnSpacing * static_cast<float>(perRowMax + 3);

    layout.sites.reserve(static_cast<std::size_t>(count));
    layout.rowBegin.reserve(static_cast<std::size_t>(rows) + 1);
    for (std::int64_t row = 0; row < rows; ++row) {
        layout.rowBegin.push_back(static_cast<std::int32_t>(layout.sites.size()));
        // The first count % rows rows take one column more: 17, 17, 17, 17, 16, 16 for 100.
        const std::int64_t inRow = count / rows + (row < count % rows ? 1 : 0);
        const float z = static_cast<float>(row) * kRowGap;
        for (std::int64_t j = 0; j < inRow; ++j) {
            ColumnSite site;
            // Starting at two spacings leaves at least 8 m to the turn at either end, beyond the
            // corner nodes at 4 m.
            const float offset = kColumnSpacing * static_cast<float>(j + 2);
            site.x = row % 2 == 0 ? offset : layout.rightX - offset;
            // Now and then a column stands half a metre off the line, as
            // columns do next to a footpath or a foundation that was in the way.
            const bool inner = j > 0 && j + 1 < inRow;
            // End columns stay on the line and make no draw here.
            site.z = inner && random.chance(8) ? z + 0.5F : z;
            site.row = static_cast<std::int32_t>(row);
            // Hills: the height rises and falls every 28 columns, with some jitter.
            const auto phase = static_cast<std::int32_t>(layout.sites.size() % 28);
            const std::int32_t wave = phase < 14 ? phase : 28 - phase;
            // Multiplies before the integer division, or every wave below 14 would give 0. Phase 7
            // gives 3 + 35 / 14 = 5 levels, phase 14 the full 8.
            std::int32_t levels = kMinLevels + wave * (kMaxLevels - kMinLevels) / 14;
            if (random.chance(20)) {
                levels += random.chance(50) ? 1 : -1;
            }
            // The jitter can step outside the range at the foot and the crest of a hill.
            site.levels = std::clamp(levels, kMinLevels, kMaxLevels);
            layout.sites.push_back(site);
        }
    }
    // The closing entry lets row r end at rowBegin[r + 1] for the last row too.
    layout.rowBegin.push_back(static_cast<std::int32_t>(layout.sites.size()));
    return layout;
}

void BuildTrackPath(const CircuitLayout& layout, SplitMix64& random, TrackDocument& doc) {
    const std::vector<PathNode> nodes = PathNodes(layout);

    doc.bezr.bezierRecords.reserve(nodes.size());
    doc.segm.segmentRecords.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        doc.bezr.bezierRecords.push_back(SplineRecord(nodes[i], random));
        doc.segm.add(Segment(nodes[i], i, random));
    }
    doc.segm.segmentFlag = true;

    doc.trck.trackHeader1 = 3;
    doc.trck.trackHeader2 = random.between(1, 4);  // trains
    for (std::int32_t& trailer : doc.trck.trackTrailers) {
        trailer = Colour(random);
    }
    const std::size_t recordCount = 4 + layout.sites.size() / 250;
    doc.trck.trackRecords.reserve(recordCount);
    for (std::size_t i = 0; i < recordCount; ++i) {
        TrackRecord record;
        record.flag = random.chance(50);
        record.value1 = Colour(random);
        // Spreads the records evenly over the nodes: 4 records on 40 nodes point at 0, 10, 20 and
        // 30.
        record.value2 = static_cast<std::int32_t>((i * nodes.size() / recordCount) & 0xFFFFFFU);
        record.value3 = random.between(0, 0xFFFFFF);
        record.value4 = static_cast<std::int32_t>(i);
        record.text = kTrackRecordNames[i % kTrackRecordNames.size()];
        // Names repeat after eight records and then carry a number: record 8 is "Station 2".
        if (i >= kTrackRecordNames.size()) {
            record.text += ' ';
            record.text += std::to_string(i / kTrackRecordNames.size() + 1);
        }
        doc.trck.trackRecords.push_back(std::move(record));
    }
}

}  // namespace vk
