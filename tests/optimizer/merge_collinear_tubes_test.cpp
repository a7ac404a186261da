// Which tube pairs merge, how the survivor is rewritten and how the index is
// kept true during a run.
#include "optimizer/merge_collinear_tubes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "checks/shape_check.h"
#include "optimizer/optimizer.h"
#include "optimizer/tube_geometry.h"
#include "tests/support/structure.h"

namespace vk {
namespace {

using test::OnFoundation;
using test::OnNode;

const double kPi = 4.0 * std::atan(1.0);

TEST(MergeCollinearTubes, SurvivorTakesTheFarEndAndTheFarNodeListsIt) {
    test::Structure s;
    const auto f = s.foundation(0, 0, 0);
    const auto a = s.node(0, 0, 1);
    const auto b = s.node(0, 0, 3);
    s.filler();
    s.filler();
    s.filler();
    const auto t3 = s.tube(OnFoundation(f, 4), OnNode(a, 5));
    s.filler();
    const auto t5 = s.tube(OnNode(a, 6), OnNode(b, 9));  // meeting ends differ in extra: they still meet
    const SupportTube absorbedBefore = s.tubes()[5];

    OptimizerRun run;
    std::vector<MergeEvent> report;
    run.report = &report;
    StartOptimizerRun(s.doc, run);
    MergeCollinearTubes(s.doc, run);

    // Row 1 fails (index 0 on both sides, but kinds 1 and 2); row 3 pairs
    // tube 3's end 2 with tube 5's end 1.
    const SupportTube& survivor = s.tubes()[static_cast<std::size_t>(t3)];
    EXPECT_TRUE(test::SameEnd(survivor.end1, OnFoundation(f, 4)));
    EXPECT_TRUE(test::SameEnd(survivor.end2, OnNode(b, 9)));
    EXPECT_TRUE(test::SameTube(s.tubes()[5], absorbedBefore));
    std::vector<bool> removed;
    for (std::size_t t = 0; t < s.tubes().size(); ++t) {
        removed.push_back(run.removed.test(t));
    }
    EXPECT_EQ(removed, (std::vector<bool>{false, false, false, false, false, true}));
    ASSERT_EQ(run.index.entryCount(b), 1);
    EXPECT_EQ(run.index.entries(b)[0].tube(), t3);
    EXPECT_EQ(run.index.entries(b)[0].end(), 2);  // by the survivor's rewritten end
    EXPECT_EQ(report, (std::vector<MergeEvent>{{a, t3, t5, kPi}}));
}

// A straight chain from a foundation through free nodes collapses into one
// tube in one run, whichever way its nodes are numbered and its tubes drawn:
// each merge brings the far node's list up to date, and takes the far node
// from the absorbed tube's ends as earlier merges left them.
TEST(MergeCollinearTubes, ChainCollapsesInOneRunWhateverTheNumbering) {
    struct Case {
        const char* name;
        std::vector<int> heights;  // height of free node 0, 1, ... (the foundation is at 0)
        bool reversed;             // tubes drawn from the top down
        std::vector<MergeEvent> events;
    };
    const std::vector<Case> cases = {
        {"numbered upwards", {1, 2, 3}, false, {{0, 0, 1, kPi}, {1, 0, 2, kPi}}},
        {"numbered downwards", {3, 2, 1}, false, {{1, 1, 2, kPi}, {2, 0, 1, kPi}}},
        {"drawn downwards", {1, 2, 3}, true, {{0, 0, 1, kPi}, {1, 0, 2, kPi}}},
        // Node b is 0, a is 1, c is 2, d is 3: the merge at a must be repaired
        // at c, where tube 1 leads only since the merge at b.
        {"middle node first", {2, 1, 3, 4}, false, {{0, 1, 2, kPi}, {1, 0, 1, kPi}, {2, 0, 3, kPi}}},
    };
    for (const Case& c : cases) {
        test::Structure s;
        const auto f = s.foundation(0, 0, 0);
        std::vector<std::pair<int, TubeEnd>> byHeight{{0, OnFoundation(f)}};
        for (const int h : c.heights) {
            byHeight.emplace_back(h, OnNode(s.node(0, static_cast<float>(h), 0)));
        }
        std::sort(byHeight.begin(), byHeight.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i + 1 < byHeight.size(); ++i) {
            const TubeEnd low = byHeight[i].second;
            const TubeEnd high = byHeight[i + 1].second;
            c.reversed ? s.tube(high, low) : s.tube(low, high);
        }
        const TrackDocument before = s.doc;
        std::vector<MergeEvent> report;
        OptimizeSupports(s.doc, &report);

        ASSERT_EQ(s.tubes().size(), 1U) << c.name;
        EXPECT_EQ(report, c.events) << c.name;
        EXPECT_EQ(check::ShapeDifference(before, s.doc), "") << c.name;
    }
}

TEST(MergeCollinearTubes, CrossBecomesOneTubePerLineAndABentTubeStays) {
    test::Structure s;
    const auto centre = s.node(2, 2, 0);
    const auto east = s.node(4, 2, 0);
    const auto north = s.node(2, 4, 0);
    const auto west = s.node(0, 2, 0);
    const auto south = s.node(2, 0, 0);
    const auto corner = s.node(4, 4, 0);
    s.tube(OnNode(centre), OnNode(east));
    s.tube(OnNode(north), OnNode(centre));
    s.tube(OnNode(centre), OnNode(corner));
    s.tube(OnNode(west), OnNode(centre));
    s.tube(OnNode(centre), OnNode(south));
    const TrackDocument before = s.doc;

    OptimizeSupports(s.doc);

    ASSERT_EQ(s.tubes().size(), 3U);
    EXPECT_FALSE(test::SameTube(s.tubes()[1], before.tube.tubes[1]));  // north now runs to south
    EXPECT_TRUE(test::SameTube(s.tubes()[2], before.tube.tubes[2]));   // the bent tube is untouched
    EXPECT_EQ(check::ShapeDifference(before, s.doc), "");
}

// Pairs that must stay two tubes. Each structure has node 0 at the origin,
// where tube 0 arrives from −x; `second` adds the other tube.
TEST(MergeCollinearTubes, LeavesPairsThatDoNotContinueEachOther) {
    struct Case {
        const char* name;
        std::function<void(test::Structure&)> second;
    };
    const std::vector<Case> cases = {
        {"other tubeType", [](test::Structure& s) { s.tube(OnNode(0), OnNode(s.node(2, 0, 0)), 2); }},
        {"bent", [](test::Structure& s) { s.tube(OnNode(0), OnNode(s.node(4, 1, 0))); }},
        {"zero length", [](test::Structure& s) { s.tube(OnNode(0), OnNode(s.node(0, 0, 0))); }},
        {"alone on its node", [](test::Structure& s) { s.tube(OnNode(s.node(1, 0, 0)), OnNode(s.node(2, 0, 0))); }},
        // The marked direction (999, 0, 0) of a tube with an unknown end kind
        // points exactly away from tube 0; such tubes never merge.
        {"end of unknown kind",
         [](test::Structure& s) {
             s.tube(OnNode(0), TubeEnd{3, 0, 0});
         }},
        {"end past the free nodes", [](test::Structure& s) { s.tube(OnNode(0), OnNode(99)); }},
        {"end past the foundations", [](test::Structure& s) { s.tube(OnNode(0), OnFoundation(99)); }},
    };
    for (const Case& c : cases) {
        test::Structure s;
        s.node(0, 0, 0);
        s.tube(OnNode(s.node(-2, 0, 0)), OnNode(0));
        c.second(s);
        const TrackDocument before = s.doc;
        std::vector<MergeEvent> report;
        OptimizeSupports(s.doc, &report);
        EXPECT_TRUE(report.empty()) << c.name;
        ASSERT_EQ(s.tubes().size(), 2U) << c.name;
        EXPECT_TRUE(test::SameTube(s.tubes()[1], before.tube.tubes[1])) << c.name;
    }

    // Straight tubes that meet only at a foundation: foundations have no list.
    test::Structure s;
    const auto f = s.foundation(0, 0, 0);
    s.tube(OnNode(s.node(-1, 0, 0)), OnFoundation(f));
    s.tube(OnFoundation(f), OnNode(s.node(1, 0, 0)));
    OptimizeSupports(s.doc);
    EXPECT_EQ(s.tubes().size(), 2U);
}

TEST(MergeCollinearTubes, StraightJointsMergeWhenRoundingPushesTheCosinePastMinusOne) {
    // Exactly straight joints off the axes. For the first two the cosine of
    // the rounded directions comes out just below −1; they merge all the same.
    const struct {
        Vec3 near;
        Vec3 far;
    } joints[] = {
        {{-1, -1, -1}, {1, 1, 1}},
        {{-42, -35, -42}, {66, 55, 66}},
        {{-1, -1, -1}, {3, 3, 3}},
    };
    for (const auto& joint : joints) {
        test::Structure s;
        const auto n = s.node(0, 0, 0);
        const auto near = s.node(joint.near.x, joint.near.y, joint.near.z);
        const auto far = s.node(joint.far.x, joint.far.y, joint.far.z);
        s.tube(OnNode(near), OnNode(n));
        s.tube(OnNode(n), OnNode(far));
        const TrackDocument before = s.doc;
        OptimizeSupports(s.doc);
        ASSERT_EQ(s.tubes().size(), 1U) << joint.far.x;
        EXPECT_TRUE(test::SameEnd(s.tubes()[0].end1, OnNode(near)));
        EXPECT_TRUE(test::SameEnd(s.tubes()[0].end2, OnNode(far)));
        EXPECT_EQ(check::ShapeDifference(before, s.doc), "");
    }
}

TEST(MergeCollinearTubes, MergesOnlyAboveTheThreshold) {
    // Tube 0 arrives along +x; tube 1 leaves with a small upward tilt. Sweep
    // the tilt across the threshold and compare with the angle test itself.
    bool sawMerge = false;
    bool sawKeep = false;
    for (int step = -40; step <= 40; ++step) {
        const float tilt = 0.0100003F + static_cast<float>(step) * 1e-8F;
        test::Structure s;
        const auto n = s.node(0, 0, 0);
        s.tube(OnNode(s.node(-1, 0, 0)), OnNode(n));
        s.tube(OnNode(n), OnNode(s.node(1, tilt, 0)));
        const double angle = AngleBetween(TubeDirection(s.doc, 0, 2), TubeDirection(s.doc, 1, 1));
        ASSERT_NEAR(angle, MergeAngleThreshold, 1e-6);
        OptimizeSupports(s.doc);
        const bool merged = s.tubes().size() == 1;
        EXPECT_EQ(merged, angle > MergeAngleThreshold) << "tilt " << tilt;
        (merged ? sawMerge : sawKeep) = true;
    }
    EXPECT_TRUE(sawMerge && sawKeep);
    // The threshold is its own decimal constant, not π − 0.01.
    EXPECT_NE(MergeAngleThreshold, kPi - 0.01);
}

TEST(MergeCollinearTubes, DecidesAsTheAngleTestWithAndWithoutAReport) {
    // A run without a report settles clear cases from the squared cosine and
    // leaves only those near the threshold to the angle itself. Sweep the
    // tilt from angles clearly above the threshold (about 3.1366) to clearly
    // below it (about 3.1296), across both of those borders.
    for (int step = 0; step <= 70; ++step) {
        const float tilt = 0.005F + static_cast<float>(step) * 1e-4F;
        test::Structure s;
        const auto n = s.node(0, 0, 0);
        s.tube(OnNode(s.node(-1, 0, 0)), OnNode(n));
        s.tube(OnNode(n), OnNode(s.node(1, tilt, 0)));
        const double angle = AngleBetween(TubeDirection(s.doc, 0, 2), TubeDirection(s.doc, 1, 1));
        TrackDocument reported = s.doc;
        std::vector<MergeEvent> report;
        OptimizeSupports(s.doc);
        OptimizeSupports(reported, &report);
        EXPECT_EQ(s.tubes().size() == 1, angle > MergeAngleThreshold) << "tilt " << tilt;
        EXPECT_EQ(reported.tube.tubes.size(), s.tubes().size()) << "tilt " << tilt;
        EXPECT_EQ(report.size(), 2 - s.tubes().size()) << "tilt " << tilt;
    }
}

TEST(MergeCollinearTubes, RemovedTubesTakePartInNoFurtherPair) {
    // Three tubes leave node 0 along y: up to +2, down to −2 and down to −3.
    // Tube 0 absorbs tube 1 first; tube 1, now removed, still stands in the
    // list beside tube 2 and continues it straight. Letting it absorb tube 2
    // would take the stretch from −3 to −2 out of the structure.
    test::Structure s;
    const auto n = s.node(0, 0, 0);
    s.tube(OnNode(n), OnNode(s.node(0, -2, 0)));
    s.tube(OnNode(n), OnNode(s.node(0, 2, 0)));
    s.tube(OnNode(n), OnNode(s.node(0, -3, 0)));
    const TrackDocument before = s.doc;
    std::vector<MergeEvent> report;
    OptimizeSupports(s.doc, &report);
    EXPECT_EQ(report, (std::vector<MergeEvent>{{0, 0, 1, kPi}}));
    EXPECT_EQ(s.tubes().size(), 2U);
    EXPECT_EQ(check::ShapeDifference(before, s.doc), "");
}

}  // namespace
}  // namespace vk
