// Support pictures read back as XML: how many lines each class holds, where
// every coordinate lies, how each view projects the track's axes, and what
// degenerate tracks give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "render/support_picture.h"
#include "tests/render/svg_check.h"
#include "tests/support/structure.h"

namespace vk {
namespace {

using test::OnFoundation;
using test::OnNode;
using test::Structure;
using test::SvgPicture;
using test::SvgPoint;

// Every point finite and inside the view box.
void ExpectInsideViewBox(const SvgPicture& svg) {
    ASSERT_GT(svg.width(), 0);
    ASSERT_GT(svg.height(), 0);
    for (const SvgPoint& p : svg.allPoints()) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << " " << p.y;
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, svg.width());
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, svg.height());
    }
}

bool Contains(const std::vector<std::string>& texts, const std::string& wanted) {
    for (const std::string& text : texts) {
        if (text.find(wanted) != std::string::npos) return true;
    }
    return false;
}

// Two columns of two storeys joined at the top and braced, plus two tubes
// whose ends name no node.
Structure TwoColumns() {
    Structure s;
    const std::int32_t f0 = s.foundation(0, 0, 0);
    const std::int32_t f1 = s.foundation(10, 0, 0);
    const std::int32_t low0 = s.node(0, 5, 0);
    const std::int32_t top0 = s.node(0, 10, 0);
    const std::int32_t top1 = s.node(10, 10, 0);
    const std::int32_t low1 = s.node(10, 5, 0);
    s.tube(OnFoundation(f0), OnNode(low0));
    s.tube(OnNode(low0), OnNode(top0));
    s.tube(OnFoundation(f1), OnNode(low1));
    s.tube(OnNode(top1), OnNode(low1));
    s.tube(OnNode(top0), OnNode(top1), 2);
    s.tube(OnNode(low0), OnNode(low1), 3);
    s.tube(TubeEnd{0, 0, 0}, OnNode(top0), 3);  // kind 0 names nothing
    s.tube(OnNode(low0), OnNode(99), 2);        // past the end of the list
    return s;
}

TEST(SupportPictureTest, KnownTrackHasOneLinePerTubeInItsClassAndStaysInsideTheViewBox) {
    const Structure s = TwoColumns();
    const Picture picture = RenderSupportPicture(s.doc, {View::Iso, "two-columns.vktrack"});
    const SvgPicture svg(picture.svg);
    ASSERT_TRUE(svg.parsed()) << svg.parseError();

    const struct {
        const char* cssClass;
        std::size_t lines;
        std::size_t pointsEach;  // a tube is M + L; a square M + 3 sides; a dot M + h0
    } classes[] = {
        {"tube-type-1", 4, 2}, {"tube-type-2", 1, 2}, {"tube-type-3", 1, 2},
        {"foundations", 2, 4}, {"free-nodes", 4, 2},
    };
    for (const auto& c : classes) {
        const auto lines = svg.lines(c.cssClass);
        EXPECT_EQ(lines.size(), c.lines) << c.cssClass;
        for (const auto& line : lines) EXPECT_EQ(line.size(), c.pointsEach) << c.cssClass;
    }
    ExpectInsideViewBox(svg);

    ASSERT_EQ(svg.texts("title").size(), 1U);
    EXPECT_EQ(svg.texts("title")[0], "two-columns.vktrack: 8 tubes, 2 foundations, 4 free nodes");
    EXPECT_EQ(picture.notes, std::vector<std::string>{"2 tubes left out: an end names no node."});
    EXPECT_EQ(svg.texts("note"), picture.notes);
}

TEST(SupportPictureTest, TubeTypesBeyondTheSixColoursShareOneClass) {
    Structure s;
    const std::int32_t a = s.node(0, 0, 0);
    const std::int32_t b = s.node(1, 1, 1);
    for (const std::int32_t type : {9, 1, 2, 3, 4, 5, 6, 7, 9}) s.tube(OnNode(a), OnNode(b), type);
    const SvgPicture svg(RenderSupportPicture(s.doc, {}).svg);
    std::set<std::string> colours;
    for (const char* cssClass :
         {"tube-type-1", "tube-type-2", "tube-type-3", "tube-type-4", "tube-type-5", "tube-type-6"}) {
        EXPECT_EQ(svg.lines(cssClass).size(), 1U) << cssClass;
        colours.insert(svg.colour(cssClass));
    }
    EXPECT_EQ(svg.lines("tube-type-other").size(), 3U);  // types 7, 9 and 9
    colours.insert(svg.colour("tube-type-other"));
    EXPECT_EQ(colours.size(), 7U) << "each class a colour of its own";
    EXPECT_TRUE(svg.lines("tube-type-7").empty());
}

// Page direction of a drawn line: the signs of its x and y steps (page y
// grows downwards), and its length on the page.
struct Step {
    int dx = 0;
    int dy = 0;
    double length = 0;
};

Step StepOf(const test::Subpath& line) {
    const double dx = line.back().x - line.front().x;
    const double dy = line.back().y - line.front().y;
    const auto sign = [](double v) { return std::abs(v) < 0.05 ? 0 : (v > 0 ? 1 : -1); };
    return {sign(dx), sign(dy), std::hypot(dx, dy)};
}

TEST(SupportPictureTest, EachViewProjectsTheTrackAxesItsOwnWay) {
    // From one free node, a tube of 10 units along each axis: type 1 up y,
    // type 2 along x, type 3 along z.
    Structure s;
    const std::int32_t origin = s.node(0, 0, 0);
    s.tube(OnNode(origin), OnNode(s.node(0, 10, 0)), 1);
    s.tube(OnNode(origin), OnNode(s.node(10, 0, 0)), 2);
    s.tube(OnNode(origin), OnNode(s.node(0, 0, 10)), 3);

    const struct {
        View view;
        Step y, x, z;  // expected page directions; a {0, 0} line is seen end-on
    } rows[] = {
        {View::Iso, {0, -1}, {1, 1}, {-1, 1}},
        {View::Top, {0, 0}, {1, 0}, {0, 1}},
        {View::Front, {0, -1}, {1, 0}, {0, 0}},
        {View::Side, {0, -1}, {0, 0}, {1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ViewName(row.view)));
        const Picture picture = RenderSupportPicture(s.doc, {row.view, "axes"});
        const SvgPicture svg(picture.svg);
        ASSERT_TRUE(svg.parsed()) << svg.parseError();
        ExpectInsideViewBox(svg);
        double seenLength = 0;  // every axis not seen end-on has its true length
        const struct {
            const char* cssClass;
            Step expected;
        } axes[] = {{"tube-type-1", row.y}, {"tube-type-2", row.x}, {"tube-type-3", row.z}};
        for (const auto& axis : axes) {
            const auto lines = svg.lines(axis.cssClass);
            ASSERT_EQ(lines.size(), 1U) << axis.cssClass;
            const Step step = StepOf(lines[0]);
            EXPECT_EQ(step.dx, axis.expected.dx) << axis.cssClass;
            EXPECT_EQ(step.dy, axis.expected.dy) << axis.cssClass;
            if (axis.expected.dx == 0 && axis.expected.dy == 0) continue;
            if (seenLength == 0) seenLength = step.length;
            EXPECT_NEAR(step.length, seenLength, 0.2) << axis.cssClass;
        }
        EXPECT_GT(seenLength, 100);  // the fit scales the track up to the drawing's size
        EXPECT_EQ(svg.texts("caption"), std::vector<std::string>{std::string(ViewCaption(row.view))});
    }
}

TEST(SupportPictureTest, DegenerateTracksGiveAValidPictureWithANote) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        std::function<void(Structure&)> build;
        std::vector<std::string> notes;
    } rows[] = {
        {"empty", [](Structure&) {}, {"This track has no support tubes.", "There is no node to draw."}},
        {"one node",
         [](Structure& s) { s.foundation(3, 4, 5); },
         {"This track has no support tubes.", "Everything drawn lies on one point in this view."}},
        {"NaN position",
         [](Structure& s) {
             s.tube(OnFoundation(s.foundation(0, 0, 0)), OnNode(s.node(kNaN, 1, 0)));
             s.tube(OnFoundation(0), OnNode(s.node(0, 5, 1)));
         },
         {"1 node left out: a position that is not a finite number.",
          "1 tube left out: an end sits on a node that is left out."}},
        {"infinite positions",
         [](Structure& s) {
             s.tube(OnNode(s.node(0, kInf, 0)), OnNode(s.node(-kInf, 0, 0)));
             s.tube(OnNode(s.node(0, 0, 0)), OnNode(s.node(0, 5, 1)));
         },
         {"2 nodes left out: a position that is not a finite number.",
          "1 tube left out: an end sits on a node that is left out."}},
        {"ends naming no node",
         [](Structure& s) {
             const std::int32_t a = s.node(0, 0, 0);
             s.tube(OnNode(a), OnNode(s.node(0, 5, 1)));
             s.tube(OnNode(a), TubeEnd{7, 0, 0});
             s.tube(OnFoundation(-1), OnNode(a));
             s.tube(OnFoundation(0), OnNode(a));  // there is no foundation
         },
         {"3 tubes left out: an end names no node."}},
        {"nodes at the ends of the float range",
         [](Structure& s) { s.tube(OnNode(s.node(-kMax, 0, 0)), OnNode(s.node(kMax, kMax, 0))); },
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Structure s;
        row.build(s);
        const Picture picture = RenderSupportPicture(s.doc, {View::Iso, "a<b>&\xFF.vktrack"});
        const SvgPicture svg(picture.svg);
        ASSERT_TRUE(svg.parsed()) << svg.parseError();
        ExpectInsideViewBox(svg);
        EXPECT_EQ(picture.notes, row.notes);
        EXPECT_EQ(svg.texts("note"), row.notes);
        EXPECT_TRUE(Contains(svg.texts("title"), "a<b>&\xEF\xBF\xBD.vktrack"));
    }
}

TEST(SupportPictureTest, ChangesPictureShowsWhatMergingDidOverTheTrackAsBefore) {
    // A column foundation – a – b – c that collapses into one tube, and a
    // bent tube at b that stays.
    Structure s;
    const std::int32_t f = s.foundation(0, 0, 0);
    const std::int32_t a = s.node(0, 2, 0);
    const std::int32_t b = s.node(0, 4, 0);
    const std::int32_t c = s.node(0, 6, 0);
    s.tube(OnFoundation(f), OnNode(a));
    s.tube(OnNode(a), OnNode(b));
    s.tube(OnNode(b), OnNode(c));
    s.tube(OnNode(b), OnNode(s.node(3, 5, 0)));
    const SvgPicture before(RenderSupportPicture(s.doc, {}).svg);
    const auto beforeLines = before.lines("tube-type-1");
    ASSERT_EQ(beforeLines.size(), 4U);

    ChangeTracker tracker(s.doc);
    std::vector<MergeEvent> merges;
    OptimizeSupports(s.doc, &merges);
    tracker.AddRun(merges);
    ASSERT_EQ(s.doc.tube.tubes.size(), 2U);

    const Picture picture = RenderSupportPicture(s.doc, {View::Iso, "column"}, &tracker.changes());
    const SvgPicture svg(picture.svg);
    ASSERT_TRUE(svg.parsed()) << svg.parseError();
    ExpectInsideViewBox(svg);
    EXPECT_EQ(svg.lines("untouched").size(), 1U);
    const auto merged = svg.lines("merged");
    ASSERT_EQ(merged.size(), 1U);
    const auto absorbed = svg.lines("absorbed");
    ASSERT_EQ(absorbed.size(), 2U);
    EXPECT_TRUE(svg.lines("tube-type-1").empty());
    // Each class of change has a colour of its own.
    const std::string untouchedColour = svg.colour("untouched");
    const std::string mergedColour = svg.colour("merged");
    const std::string absorbedColour = svg.colour("absorbed");
    EXPECT_FALSE(untouchedColour.empty() || mergedColour.empty() || absorbedColour.empty());
    EXPECT_NE(untouchedColour, mergedColour);
    EXPECT_NE(untouchedColour, absorbedColour);
    EXPECT_NE(mergedColour, absorbedColour);

    // Same nodes, same frame: the absorbed lines are the stretches a – b and
    // b – c as they were drawn before, and the merged one runs from the
    // foundation to c.
    const auto same = [](const test::Subpath& p, const test::Subpath& q) {
        return p.size() == 2 && q.size() == 2 && p[0].x == q[0].x && p[0].y == q[0].y && p[1].x == q[1].x &&
               p[1].y == q[1].y;
    };
    EXPECT_TRUE(same(absorbed[0], beforeLines[1]) || same(absorbed[0], beforeLines[2]));
    EXPECT_TRUE(same(absorbed[1], beforeLines[1]) || same(absorbed[1], beforeLines[2]));
    EXPECT_FALSE(same(absorbed[0], absorbed[1]));
    EXPECT_EQ(merged[0][0].x, beforeLines[0][0].x);
    EXPECT_EQ(merged[0][0].y, beforeLines[0][0].y);
    EXPECT_EQ(merged[0][1].y, beforeLines[2][1].y);

    EXPECT_EQ(svg.texts("title"), std::vector<std::string>{"column after 1 optimizer run: 4 tubes before, 2 after"});
}

}  // namespace
}  // namespace vk
