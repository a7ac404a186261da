// Columns, crossbeams, braces, X braces, catwalk posts and raking struts.
#include "generator/support_builder.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace vk {

namespace {

constexpr float kCrossbeamHalf = 1.5F;
constexpr float kCatwalkPostHeight = 1.25F;
constexpr float kStrutOffset = 3.0F;  // struts stand this far beside the row
// One step of a raking strut: 2 m along the row, 1.25 m up.
constexpr float kStrutRun = 2.0F;
constexpr float kStrutRise = 1.25F;

// Node spacings of raking struts, in strut steps from the foundation up. The
// joints are exactly straight, but the rounding of the angle test accepts some
// spacings and not others, and a merge lengthens a tube; so some struts need
// two or three runs to collapse, depending on which way their nodes are
// numbered, and {1, 1, 1} never does.
constexpr std::array<std::array<std::int32_t, 4>, 8> kStrutSpacings{{
    {1, 2, 3, 0},
    {3, 2, 1, 0},
    {1, 1, 2, 3},
    {2, 2, 3, 0},
    {3, 2, 2, 0},
    {1, 2, 2, 3},
    {2, 1, 2, 3},
    {1, 1, 1, 0},
}};

std::int32_t StrutNodeCount(std::int32_t pattern) {
    std::int32_t count = 0;
    for (const std::int32_t step : kStrutSpacings[static_cast<std::size_t>(pattern)]) {
        count += step > 0 ? 1 : 0;
    }
    return count;
}

// What one column carries besides its own stack of nodes. Decided for all
// columns first, so the lists can be sized exactly before anything is built.
struct ColumnPlan {
    bool topDown = false;  // free nodes numbered from the top down
    bool catwalkPost = false;
    std::int32_t braceLevel = 0;  // horizontal brace to the next column at this level; 0: none
    bool xBrace = false;          // X brace to the next column between levels 1 and 2
    std::int32_t strut = -1;      // index into kStrutSpacings; −1: none
    std::int32_t firstNode = 0;   // index of this column's first free node
};

struct Counts {
    std::size_t foundations = 0;
    std::size_t nodes = 0;
    std::size_t tubes = 0;
    std::size_t rasc = 0;
    std::size_t catwalks = 0;
};

bool HasNextInRow(const CircuitLayout& layout, std::size_t site) {
    return site + 1 < layout.sites.size() && layout.sites[site + 1].row == layout.sites[site].row;
}

std::vector<ColumnPlan> PlanColumns(const CircuitLayout& layout, SplitMix64& random, Counts& counts) {
    std::vector<ColumnPlan> plans(layout.sites.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        ColumnPlan& plan = plans[i];
        const ColumnSite& site = layout.sites[i];
        plan.topDown = random.chance(40);
        plan.catwalkPost = random.chance(25);
        const std::int32_t brace = random.below(10);
        plan.braceLevel = brace < 7 ? 2 : (brace < 8 ? 1 : 0);
        plan.xBrace = random.chance(30);
        plan.strut = random.chance(15) ? random.below(static_cast<std::int32_t>(kStrutSpacings.size())) : -1;
        if (!HasNextInRow(layout, i)) {
            plan.braceLevel = 0;
            plan.xBrace = false;
        }
        plan.firstNode = static_cast<std::int32_t>(counts.nodes);

        const std::size_t strutNodes = plan.strut >= 0 ? static_cast<std::size_t>(StrutNodeCount(plan.strut)) : 0;
        const auto levels = static_cast<std::size_t>(site.levels);
        counts.foundations += 1 + (plan.strut >= 0 ? 1 : 0);
        counts.nodes += levels + 2 + (plan.catwalkPost ? 1 : 0) + (plan.xBrace ? 1 : 0) + strutNodes;
        counts.tubes += levels + 2 + (plan.catwalkPost ? 1 : 0) + (plan.braceLevel > 0 ? 1 : 0) +
                        (plan.xBrace ? 4 : 0) + strutNodes;
        counts.rasc += i % 2 == 0 ? 1 : 0;
        counts.catwalks += plan.catwalkPost ? 1 : 0;
    }
    return plans;
}

TubeEnd OnFoundation(std::int32_t index) { return TubeEnd{1, index, 0}; }
TubeEnd OnNode(std::int32_t index) { return TubeEnd{2, index, 0}; }

// Free node of a column at `level` (1 = lowest), honouring its numbering.
std::int32_t LevelNode(const ColumnPlan& plan, const ColumnSite& site, std::int32_t level) {
    return plan.topDown ? plan.firstNode + site.levels - level : plan.firstNode + level - 1;
}

class SupportWriter {
public:
    SupportWriter(TrackDocument& doc, SplitMix64& random) : doc_(doc), random_(random) {}

    std::int32_t addNode(float x, float y, float z) {
        doc_.fren.freeNodes.push_back(FreeNode{Vec3{x, y, z}});
        return static_cast<std::int32_t>(doc_.fren.freeNodes.size() - 1);
    }

    std::int32_t addFoundation(float x, float z) {
        Foundation foundation;
        foundation.position = Vec3{x, 0.0F, z};
        foundation.flagA = true;
        foundation.valueA = static_cast<float>(random_.between(2, 6)) * 0.5F;  // depth
        foundation.flagB = random_.chance(20);
        foundation.valueB = static_cast<float>(random_.between(4, 12)) * 0.25F;  // footing size
        doc_.fund.foundations.push_back(foundation);
        return static_cast<std::int32_t>(doc_.fund.foundations.size() - 1);
    }

    // Designers draw tubes from either end, so about a third run "backwards".
    void addTube(TubeEnd from, TubeEnd to, std::int32_t type, float diameter) {
        from.extra = random_.below(3);
        to.extra = random_.below(3);
        SupportTube tube;
        tube.end1 = from;
        tube.end2 = to;
        if (random_.chance(33)) {
            tube.end1 = to;
            tube.end2 = from;
        }
        tube.tubeType = type;
        tube.auxInt = 10 + type;  // material
        tube.auxSingle = diameter;
        doc_.tube.tubes.push_back(tube);
    }

    // The column's stack of free nodes, created in its numbering order, on
    // its foundation.
    void column(const ColumnPlan& plan, const ColumnSite& site) {
        for (std::int32_t n = 0; n < site.levels; ++n) {
            const std::int32_t level = plan.topDown ? site.levels - n : n + 1;
            addNode(site.x, static_cast<float>(level) * kLevelHeight, site.z);
        }
        const std::int32_t foundation = addFoundation(site.x, site.z);
        addTube(OnFoundation(foundation), OnNode(LevelNode(plan, site, 1)), kColumnTube, 0.35F);
        for (std::int32_t level = 1; level < site.levels; ++level) {
            addTube(OnNode(LevelNode(plan, site, level)), OnNode(LevelNode(plan, site, level + 1)), kColumnTube, 0.35F);
        }
    }

    // The crossbeam under the track, across the row. Returns the column's top node.
    std::int32_t crossbeam(const ColumnPlan& plan, const ColumnSite& site) {
        const float topY = static_cast<float>(site.levels) * kLevelHeight;
        const std::int32_t top = LevelNode(plan, site, site.levels);
        const std::int32_t left = addNode(site.x, topY, site.z - kCrossbeamHalf);
        const std::int32_t right = addNode(site.x, topY, site.z + kCrossbeamHalf);
        addTube(OnNode(left), OnNode(top), kColumnTube, 0.3F);
        addTube(OnNode(top), OnNode(right), kColumnTube, 0.3F);
        return top;
    }

    // A catwalk post carries on straight up from the column, in another tube
    // type, so it must stay a tube of its own.
    void catwalkPost(const ColumnSite& site, std::int32_t top) {
        const float topY = static_cast<float>(site.levels) * kLevelHeight;
        const std::int32_t post = addNode(site.x, topY + kCatwalkPostHeight, site.z);
        addTube(OnNode(top), OnNode(post), kCatwalkTube, 0.1F);
        CatwRecord catwalk;
        catwalk.value1 = post;
        catwalk.value2 = top;
        catwalk.value3 = site.row;
        catwalk.value4 = 1;
        catwalk.value5 = 120;  // width in cm
        catwalk.value6 = random_.below(4);
        catwalk.reservedLength = random_.chance(20) ? 6 : 0;
        doc_.catw.catwRecords.push_back(catwalk);
    }

    // The horizontal brace and the X brace to the next column in the row.
    void braces(const ColumnPlan& plan, const ColumnSite& site, const ColumnPlan& nextPlan, const ColumnSite& next) {
        if (plan.braceLevel > 0) {
            addTube(OnNode(LevelNode(plan, site, plan.braceLevel)), OnNode(LevelNode(nextPlan, next, plan.braceLevel)),
                    kBraceTube, 0.2F);
        }
        if (plan.xBrace) {
            // Midpoints of positions on a 1/4 m grid are exact.
            const std::int32_t centre =
                addNode((site.x + next.x) * 0.5F, 1.5F * kLevelHeight, (site.z + next.z) * 0.5F);
            addTube(OnNode(LevelNode(plan, site, 1)), OnNode(centre), kDiagonalTube, 0.15F);
            addTube(OnNode(centre), OnNode(LevelNode(nextPlan, next, 2)), kDiagonalTube, 0.15F);
            addTube(OnNode(LevelNode(plan, site, 2)), OnNode(centre), kDiagonalTube, 0.15F);
            addTube(OnNode(centre), OnNode(LevelNode(nextPlan, next, 1)), kDiagonalTube, 0.15F);
        }
    }

    // A raking strut beside the row, rising along the direction of travel.
    void strut(const ColumnPlan& plan, const ColumnSite& site) {
        const float along = site.row % 2 == 0 ? kStrutRun : -kStrutRun;
        const float z = site.z - kStrutOffset;
        const std::int32_t base = addFoundation(site.x, z);
        const auto& spacing = kStrutSpacings[static_cast<std::size_t>(plan.strut)];
        const std::int32_t nodeCount = StrutNodeCount(plan.strut);
        std::array<std::int32_t, 4> nodes{};
        // Create the nodes in numbering order: bottom-up or top-down.
        for (std::int32_t n = 0; n < nodeCount; ++n) {
            const std::int32_t position = plan.topDown ? nodeCount - 1 - n : n;
            std::int32_t at = 0;
            for (std::int32_t s = 0; s <= position; ++s) {
                at += spacing[static_cast<std::size_t>(s)];
            }
            nodes[static_cast<std::size_t>(position)] =
                addNode(site.x + along * static_cast<float>(at), kStrutRise * static_cast<float>(at), z);
        }
        addTube(OnFoundation(base), OnNode(nodes[0]), kStrutTube, 0.25F);
        for (std::int32_t n = 1; n < nodeCount; ++n) {
            addTube(OnNode(nodes[static_cast<std::size_t>(n - 1)]), OnNode(nodes[static_cast<std::size_t>(n)]),
                    kStrutTube, 0.25F);
        }
    }

    // A carried record of a few entries for every other column.
    void rascRecord(std::size_t column) {
        const std::int32_t entryCount = random_.below(4);
        std::array<RascEntry, 4> entries{};
        for (std::int32_t e = 0; e < entryCount; ++e) {
            entries[static_cast<std::size_t>(e)] = {static_cast<std::int32_t>(column), static_cast<float>(e) * 0.5F};
        }
        doc_.rasc.addRecord(entryCount, std::span(entries).first(static_cast<std::size_t>(entryCount)));
    }

private:
    TrackDocument& doc_;
    SplitMix64& random_;
};

}  // namespace

void BuildSupports(const CircuitLayout& layout, SplitMix64& random, TrackDocument& doc) {
    Counts counts;
    const std::vector<ColumnPlan> plans = PlanColumns(layout, random, counts);
    doc.fund.foundations.reserve(counts.foundations);
    doc.fren.freeNodes.reserve(counts.nodes);
    doc.tube.tubes.reserve(counts.tubes);
    doc.rasc.rascRecords.reserve(counts.rasc);
    doc.catw.catwRecords.reserve(counts.catwalks);

    // Column by column, each part in a fixed order: the random draws, and so
    // the bytes of the track, depend on it.
    SupportWriter writer(doc, random);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const ColumnPlan& plan = plans[i];
        const ColumnSite& site = layout.sites[i];
        writer.column(plan, site);
        const std::int32_t top = writer.crossbeam(plan, site);
        if (plan.catwalkPost) writer.catwalkPost(site, top);
        if (plan.braceLevel > 0 || plan.xBrace) writer.braces(plan, site, plans[i + 1], layout.sites[i + 1]);
        if (plan.strut >= 0) writer.strut(plan, site);
        if (i % 2 == 0) writer.rascRecord(i);
    }
}

}  // namespace vk
