// The shape checks against results that an optimizer run must never give:
// each fault is seen by the check that is there for it, and the optimizer's
// own results pass both.
#include "checks/shape_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "optimizer/optimizer.h"
#include "tests/support/structure.h"

namespace vk {
namespace {

using test::OnFoundation;
using test::OnNode;
using test::Structure;

// A column foundation – a – b – c of tube type 1, continued straight on to e
// by a tube of type 2; a bent tube b – d; a tube from the foundation straight
// down to h; a node g that no tube reaches; and a tube whose end names no node.
struct Column {
    Structure s;
    std::int32_t f = s.foundation(0, 0, 0);
    std::int32_t a = s.node(0, 2, 0);
    std::int32_t b = s.node(0, 4, 0);
    std::int32_t c = s.node(0, 6, 0);
    std::int32_t d = s.node(3, 5, 0);
    std::int32_t e = s.node(0, 8, 0);
    std::int32_t g = s.node(9, 9, 9);
    std::int32_t h = s.node(0, -2, 0);
    std::int32_t fa = s.tube(OnFoundation(f), OnNode(a));
    std::int32_t ab = s.tube(OnNode(a), OnNode(b));
    std::int32_t bc = s.tube(OnNode(b), OnNode(c));
    std::int32_t bd = s.tube(OnNode(b), OnNode(d));
    std::int32_t ce = s.tube(OnNode(c), OnNode(e), 2);
    std::int32_t fh = s.tube(OnFoundation(f), OnNode(h));
    std::int32_t loose = s.tube(OnNode(a), TubeEnd{0, 0, 0});
    // A single that is not a number, carried unchanged, is no change.
    Column() { s.doc.tube.tubes.back().auxSingle = std::numeric_limits<float>::quiet_NaN(); }
};

SupportTube& Tube(TrackDocument& doc, std::int32_t i) { return doc.tube.tubes[static_cast<std::size_t>(i)]; }
void Remove(TrackDocument& doc, std::int32_t i) { doc.tube.tubes.erase(doc.tube.tubes.begin() + i); }

TEST(ShapeCheck, EachFaultIsSeenByTheCheckForIt) {
    const Column column;
    const TrackDocument& before = column.s.doc;
    const struct {
        const char* fault;
        std::function<void(TrackDocument&)> apply;  // to a copy of `before`
        bool joinsSeeIt;
        bool shapeSeesIt;
    } cases[] = {
        {"none: the optimizer's own result", [](TrackDocument& d) { OptimizeSupports(d); }, false, false},
        {"an absorbed tube dropped, its stretch with it", [&](TrackDocument& d) { Remove(d, column.bc); }, true, true},
        {"a merge across tube types",
         [&](TrackDocument& d) {
             Tube(d, column.bc).end2 = OnNode(column.e);
             Remove(d, column.ce);
         },
         true, true},
        {"a bent pair merged",
         [&](TrackDocument& d) {
             Tube(d, column.ab).end2 = OnNode(column.d);
             Remove(d, column.bd);
         },
         false, true},
        {"an end moved to a node that no tube reached",
         [&](TrackDocument& d) { Tube(d, column.bd).end2 = OnNode(column.g); }, true, true},
        {"a merge through a foundation",
         [&](TrackDocument& d) {
             Tube(d, column.fa).end1 = OnNode(column.h);
             Remove(d, column.fh);
         },
         true, false},
        {"a tube whose end names no node changed", [&](TrackDocument& d) { Tube(d, column.loose).auxInt = 77; }, true,
         true},
    };
    for (const auto& c : cases) {
        TrackDocument after = before;
        c.apply(after);
        EXPECT_EQ(check::JoinDifference(before, after).empty(), !c.joinsSeeIt) << c.fault;
        EXPECT_EQ(check::ShapeDifference(before, after).empty(), !c.shapeSeesIt) << c.fault;
    }
}

TEST(ShapeCheck, TheExactCheckAppliesOnlyWhereARunCanMergeNothingButStraightPairs) {
    const auto withFarEnd = [](float x, float y) {
        Structure s;
        const std::int32_t middle = s.node(0, 0, 0);
        s.tube(OnNode(s.node(-10, 0, 0)), OnNode(middle));
        s.tube(OnNode(middle), OnNode(s.node(x, y, 0)));
        s.tube(OnNode(middle), OnNode(s.node(0, 10, 0)));
        return s.doc;
    };
    const struct {
        const char* what;
        TrackDocument doc;
        bool exact;
    } cases[] = {
        {"straight on", withFarEnd(10, 0), true},
        {"bent by 0.05 rad, clearly more than a run merges", withFarEnd(10, 0.5F), true},
        {"bent by 0.006 rad, which a run merges", withFarEnd(10, 0.0625F), false},
        {"a position off the 1/64 grid", withFarEnd(10, 0.001F), false},
        {"a position that is not a number", withFarEnd(std::numeric_limits<float>::quiet_NaN(), 0), false},
        {"a position past the range", withFarEnd(1e9F, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check::MergesCanOnlyBeExact(c.doc), c.exact) << c.what;
        TrackDocument after = c.doc;
        OptimizeSupports(after);
        EXPECT_EQ(check::JoinDifference(c.doc, after), "") << c.what;
        if (c.exact) {
            EXPECT_EQ(check::ShapeDifference(c.doc, after), "") << c.what;
        }
    }
}

}  // namespace
}  // namespace vk
