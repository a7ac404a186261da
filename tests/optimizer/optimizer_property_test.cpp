// Random support structures: every run keeps the shape exactly, runs
// repeated until nothing merges come to rest, and every run makes the very
// merges that the merging rules, followed to the letter, make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "checks/shape_check.h"
#include "generator/random.h"
#include "optimizer/merge_collinear_tubes.h"
#include "optimizer/optimizer.h"
#include "optimizer/tube_geometry.h"
#include "tests/support/structure.h"

namespace vk {
namespace {

using test::OnFoundation;
using test::OnNode;

// Positions on the grid {0 … 6}³. Two tube directions between such points are
// either exactly parallel or at least 1.01° apart (checked by enumerating all
// integer directions with components up to 6), far more than the merge
// tolerance of about 0.57°: every joint is exactly straight or clearly bent,
// so the shape check can be exact.
constexpr std::int32_t kGrid = 6;

float GridCoordinate(SplitMix64& random) { return static_cast<float>(random.below(kGrid + 1)); }

TubeEnd RandomEnd(SplitMix64& random, std::int32_t foundations, std::int32_t nodes, bool allowBroken) {
    if (allowBroken && random.chance(4)) {
        switch (random.below(3)) {
            case 0: return TubeEnd{random.between(-1, 5) * 3, 0, 0};  // unknown kinds, 0 among them
            case 1: return TubeEnd{2, nodes + random.below(3), 0};    // past the free nodes
            default: return TubeEnd{1, -1 - random.below(2), 0};      // before the foundations
        }
    }
    if (random.chance(15)) {
        return OnFoundation(random.below(foundations), random.below(3));
    }
    return OnNode(random.below(nodes), random.below(3));
}

struct GridPoint {
    std::int32_t x, y, z;
};

// A straight line across the grid along a unit step (diagonals included),
// with points 1 to 3 steps apart.
std::vector<GridPoint> RandomLine(SplitMix64& random) {
    const std::int32_t dx = random.between(-1, 1);
    const std::int32_t dy = random.between(-1, 1);
    const std::int32_t dz = dx == 0 && dy == 0 ? 1 : random.between(-1, 1);
    auto start = [&](std::int32_t d) {
        return d > 0 ? random.below(2) : (d < 0 ? kGrid - random.below(2) : random.below(kGrid + 1));
    };
    GridPoint p{start(dx), start(dy), start(dz)};
    std::vector<GridPoint> points{p};
    for (;;) {
        const std::int32_t steps = random.between(1, 3);
        p = GridPoint{p.x + steps * dx, p.y + steps * dy, p.z + steps * dz};
        if (p.x < 0 || p.x > kGrid || p.y < 0 || p.y > kGrid || p.z < 0 || p.z > kGrid) {
            return points;
        }
        points.push_back(p);
    }
}

// Free nodes and foundations on the grid; straight lines of tubes through
// several free nodes (drawn in either direction, numbered either way along
// the line, of one or two tube types), plus scattered tubes that meet them at
// all angles, some with ends that name no node.
test::Structure RandomStructure(SplitMix64& random) {
    test::Structure s;
    const std::int32_t foundations = random.between(1, 4);
    for (std::int32_t f = 0; f < foundations; ++f) {
        s.foundation(GridCoordinate(random), 0, GridCoordinate(random));
    }
    const std::int32_t nodes = random.between(3, 24);
    for (std::int32_t n = 0; n < nodes; ++n) {
        s.node(GridCoordinate(random), GridCoordinate(random), GridCoordinate(random));
    }
    const bool allowBroken = random.chance(50);
    const std::int32_t lines = random.between(1, 6);
    for (std::int32_t l = 0; l < lines; ++l) {
        const std::vector<GridPoint> points = RandomLine(random);
        std::vector<TubeEnd> ends(points.size());
        const bool fromFoundation = random.chance(30);
        const bool numberedBackwards = random.chance(50);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::size_t at = numberedBackwards ? points.size() - 1 - i : i;
            const GridPoint& p = points[at];
            const auto x = static_cast<float>(p.x);
            const auto y = static_cast<float>(p.y);
            const auto z = static_cast<float>(p.z);
            ends[at] = at == 0 && fromFoundation ? OnFoundation(s.foundation(x, y, z))
                                                 : OnNode(s.node(x, y, z), random.below(3));
        }
        const std::int32_t type = random.between(1, 2);
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            if (random.chance(90)) {  // now and then a gap in the line
                const std::int32_t tubeType = random.chance(90) ? type : 3 - type;
                random.chance(50) ? s.tube(ends[i], ends[i + 1], tubeType) : s.tube(ends[i + 1], ends[i], tubeType);
            }
        }
    }
    const auto total = static_cast<std::int32_t>(s.doc.fren.freeNodes.size());
    const std::int32_t scattered = random.between(0, 20);
    for (std::int32_t t = 0; t < scattered; ++t) {
        s.tube(RandomEnd(random, foundations, total, allowBroken), RandomEnd(random, foundations, total, allowBroken),
               random.between(1, 2));
    }
    // Shuffle the tube list, so the numbering of tubes is unrelated to the lines.
    auto& tubes = s.doc.tube.tubes;
    for (std::size_t i = tubes.size(); i > 1; --i) {
        std::swap(tubes[i - 1], tubes[static_cast<std::size_t>(random.below(static_cast<std::int32_t>(i)))]);
    }
    return s;
}

bool AllJoinTwoNodes(const TrackDocument& doc) {
    return std::all_of(doc.tube.tubes.begin(), doc.tube.tubes.end(),
                       [&](const SupportTube& tube) { return TubeJoinsTwoNodes(doc, tube); });
}

std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> EndsOf(const TrackDocument& doc) {
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> ends;
    for (const SupportTube& tube : doc.tube.tubes) {
        for (const TubeEnd& end : {tube.end1, tube.end2}) {
            ends.emplace(end.kind, end.index, end.extra);
        }
    }
    return ends;
}

// One run by the merging rules as they read, with none of a real run's
// shortcuts: the pair test takes the first of the four end pairings whose ends
// meet, wherever they meet, and both directions from TubeDirection; the index
// names each tube's other free node and is repaired at the absorbed tube's far
// node and at the survivor's kept end. Slow, and plain enough to trust.
std::vector<MergeEvent> RunByTheRules(TrackDocument& doc) {
    List<SupportTube>& tubes = doc.tube.tubes;
    const auto nodeCount = static_cast<std::int32_t>(doc.fren.freeNodes.size());
    const auto freeNodeOf = [&](const TubeEnd& end) {
        return end.kind == 2 && end.index >= 0 && end.index < nodeCount ? end.index : -1;
    };
    const auto meet = [](const TubeEnd& a, const TubeEnd& b) { return a.kind == b.kind && a.index == b.index; };
    const auto endOf = [](SupportTube& tube, int end) -> TubeEnd& { return end == 1 ? tube.end1 : tube.end2; };
    struct Entry {
        std::int32_t tube;
        std::int32_t otherNode;
    };
    std::vector<std::vector<Entry>> lists(static_cast<std::size_t>(nodeCount));
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(tubes.size()); ++t) {
        const std::int32_t node1 = freeNodeOf(tubes[static_cast<std::size_t>(t)].end1);
        const std::int32_t node2 = freeNodeOf(tubes[static_cast<std::size_t>(t)].end2);
        if (node1 >= 0) lists[static_cast<std::size_t>(node1)].push_back({t, node2});
        if (node2 >= 0) lists[static_cast<std::size_t>(node2)].push_back({t, node1});
    }
    std::vector<bool> removed(tubes.size());
    std::vector<MergeEvent> events;
    for (std::int32_t n = 0; n < nodeCount; ++n) {
        std::vector<Entry>& list = lists[static_cast<std::size_t>(n)];
        for (std::size_t j = 0; j + 1 < list.size(); ++j) {
            for (std::size_t k = j + 1; k < list.size(); ++k) {
                const Entry first = list[j];
                const Entry second = list[k];
                SupportTube& survivor = tubes[static_cast<std::size_t>(first.tube)];
                SupportTube& absorbed = tubes[static_cast<std::size_t>(second.tube)];
                if (removed[static_cast<std::size_t>(first.tube)] || removed[static_cast<std::size_t>(second.tube)] ||
                    !TubeJoinsTwoNodes(doc, survivor) || !TubeJoinsTwoNodes(doc, absorbed) ||
                    survivor.tubeType != absorbed.tubeType) {
                    continue;
                }
                int survivorEnd = 0;
                int absorbedEnd = 0;
                for (int row = 0; row < 4 && survivorEnd == 0; ++row) {
                    if (meet(endOf(survivor, row / 2 + 1), endOf(absorbed, row % 2 + 1))) {
                        survivorEnd = row / 2 + 1;
                        absorbedEnd = row % 2 + 1;
                    }
                }
                if (survivorEnd == 0) continue;
                const double angle =
                    AngleBetween(TubeDirection(doc, first.tube, static_cast<std::int16_t>(survivorEnd)),
                                 TubeDirection(doc, second.tube, static_cast<std::int16_t>(absorbedEnd)));
                if (!(angle > MergeAngleThreshold)) continue;

                endOf(survivor, survivorEnd) = endOf(absorbed, 3 - absorbedEnd);
                removed[static_cast<std::size_t>(second.tube)] = true;
                if (second.otherNode >= 0) {
                    for (Entry& entry : lists[static_cast<std::size_t>(second.otherNode)]) {
                        if (entry.tube == second.tube) entry = Entry{first.tube, first.otherNode};
                    }
                }
                const std::int32_t keptNode = freeNodeOf(endOf(survivor, 3 - survivorEnd));
                if (keptNode >= 0) {
                    for (Entry& entry : lists[static_cast<std::size_t>(keptNode)]) {
                        if (entry.tube == first.tube) entry.otherNode = freeNodeOf(endOf(survivor, survivorEnd));
                    }
                }
                events.push_back(MergeEvent{n, first.tube, second.tube, angle});
            }
        }
    }
    List<SupportTube> kept;
    for (std::size_t t = 0; t < tubes.size(); ++t) {
        if (!removed[t]) kept.push_back(tubes[t]);
    }
    tubes = kept;
    return events;
}

TEST(OptimizerProperty, RunsMakeTheMergesOfTheRulesFollowedToTheLetter) {
    SplitMix64 random(77);
    for (int trial = 0; trial < 1500; ++trial) {
        TrackDocument doc = RandomStructure(random).doc;
        // A second run starts from what the first left: survivors that are
        // not numbered as in the input, lists with fewer live tubes.
        for (int run = 1; run <= 2; ++run) {
            TrackDocument byTheRules = doc;
            const std::vector<MergeEvent> expected = RunByTheRules(byTheRules);
            std::vector<MergeEvent> report;
            OptimizeSupports(doc, &report);
            ASSERT_EQ(report, expected) << "trial " << trial << ", run " << run;
            ASSERT_EQ(doc.tube.tubes.size(), byTheRules.tube.tubes.size()) << "trial " << trial << ", run " << run;
            for (std::size_t t = 0; t < doc.tube.tubes.size(); ++t) {
                ASSERT_TRUE(test::SameTube(doc.tube.tubes[t], byTheRules.tube.tubes[t]))
                    << "trial " << trial << ", run " << run << ", tube " << t;
            }
        }
    }
}

TEST(OptimizerProperty, RunsKeepTheShapeOfRandomStructures) {
    SplitMix64 random(20240611);
    std::size_t totalMerges = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        test::Structure s = RandomStructure(random);
        const TrackDocument input = s.doc;
        const bool inputValid = AllJoinTwoNodes(input);
        const auto inputEnds = EndsOf(input);

        std::vector<MergeEvent> report;
        OptimizeSupports(s.doc, &report);
        ASSERT_EQ(s.doc.tube.tubes.size() + report.size(), input.tube.tubes.size()) << "trial " << trial;
        ASSERT_EQ(check::ShapeDifference(input, s.doc), "") << "trial " << trial;
        // Survivors only ever carry ends that tubes of the input had.
        const auto outputEnds = EndsOf(s.doc);
        ASSERT_TRUE(std::includes(inputEnds.begin(), inputEnds.end(), outputEnds.begin(), outputEnds.end()))
            << "trial " << trial;
        if (inputValid) {
            ASSERT_TRUE(AllJoinTwoNodes(s.doc)) << "trial " << trial;
        }
        totalMerges += report.size();

        // Further runs, until one merges nothing; every run removes a tube
        // or ends the loop, so it ends within as many runs as there are tubes.
        std::size_t runs = 1;
        while (!report.empty()) {
            ASSERT_LE(runs, input.tube.tubes.size() + 1) << "trial " << trial;
            report.clear();
            OptimizeSupports(s.doc, &report);
            ++runs;
        }
        ASSERT_EQ(check::ShapeDifference(input, s.doc), "") << "trial " << trial;
        const TrackDocument stable = s.doc;
        OptimizeSupports(s.doc, &report);
        EXPECT_TRUE(report.empty()) << "trial " << trial;
        EXPECT_EQ(s.doc.tube.tubes.size(), stable.tube.tubes.size()) << "trial " << trial;
    }
    // The structures must have exercised the merging, not only the checks.
    EXPECT_GT(totalMerges, 1500U);
}

}  // namespace
}  // namespace vk
