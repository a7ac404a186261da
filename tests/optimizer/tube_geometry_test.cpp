// Tube directions, the angle between them, and the rounding cases that decide
// merges at the edge.
#include "optimizer/tube_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tests/support/structure.h"

namespace vk {
namespace {

using test::OnFoundation;
using test::OnNode;

// Compares each component exactly, with no tolerance, because the tests here pin down the very
// values that decide whether two tubes merge. Directions are checked first, with the 999 marker
// for tubes that lack a node, then the angle between two directions, and last the arc cosine
// beneath it. Negative zero equals zero here, so the sign of an empty component does not matter.
void ExpectVec(const Vec3& actual, float x, float y, float z) {
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, z);
}

TEST(TubeDirection, PointsFromTheNamedEndAndMarksTubesWithoutTwoNodes) {
    test::Structure s;
    const auto f = s.foundation(0, 0, 0);
    const auto n = s.node(1, 2, 3);
    const auto plain = s.tube(OnFoundation(f), OnNode(n));
    const auto kind3 = s.tube(TubeEnd{3, 0, 0}, OnNode(n));
    const auto kind0 = s.tube(TubeEnd{0, 0, 0}, TubeEnd{0, 5, 0});
    const auto pastNodes = s.tube(OnNode(n), OnNode(7));        // no free node 7
    const auto negative = s.tube(OnFoundation(-1), OnNode(n));  // no foundation −1

    ExpectVec(TubeDirection(s.doc, plain, 1), 1, 2, 3);
    ExpectVec(TubeDirection(s.doc, plain, 2), -1, -2, -3);
    ExpectVec(TubeDirection(s.doc, plain, 0), 1, 2, 3);  // anything but 2 means end 1
    // The missing end counts as the origin and x is then overwritten: from end 1 the node at (1,
    // 2, 3) gives (999, 2, 3). From end 2, y and z change sign, but the marker stays positive.
    ExpectVec(TubeDirection(s.doc, kind3, 1), 999, 2, 3);
    ExpectVec(TubeDirection(s.doc, kind3, 2), 999, -2, -3);
    ExpectVec(TubeDirection(s.doc, kind0, 1), 999, 0, 0);
    ExpectVec(TubeDirection(s.doc, kind0, 2), 999, 0, 0);
    // An index outside its list reads nothing and is marked like an unknown kind.
    ExpectVec(TubeDirection(s.doc, pastNodes, 1), 999, -2, -3);
    ExpectVec(TubeDirection(s.doc, negative, 1), 999, 2, 3);
    // Only tubes 0 to 4 exist, so a tube number out of range on either side gives the marker with
    // zeros.
    ExpectVec(TubeDirection(s.doc, 99, 1), 999, 0, 0);
    ExpectVec(TubeDirection(s.doc, -1, 1), 999, 0, 0);

    EXPECT_TRUE(TubeJoinsTwoNodes(s.doc, s.tubes()[static_cast<std::size_t>(plain)]));
    // One end that names no node is enough for the answer to be false; only kind0 lacks both.
    for (const auto t : {kind3, kind0, pastNodes, negative}) {
        EXPECT_FALSE(TubeJoinsTwoNodes(s.doc, s.tubes()[static_cast<std::size_t>(t)])) << "tube " << t;
    }
}

struct AngleCase {
    const char* name;
    Vec3 a;
    Vec3 b;
    double expected;
};

TEST(AngleBetween, GivesTheDefinedResultsIncludingTheRoundingEdges) {
    const double pi = 4.0 * std::atan(1.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Zero, NaN and infinite inputs expect 0, the angle furthest from straight, so a tube without
    // a usable direction does not count as a straight joint.
    const AngleCase cases[] = {
        {"exactly opposite", {1, 0, 0}, {-2, 0, 0}, pi},
        {"exactly along", {1, 0, 0}, {3, 0, 0}, 0.0},
        {"right angle", {1, 0, 0}, {0, 1, 0}, 2.0 * std::atan(1.0)},
        {"zero vector", {0, 0, 0}, {1, 1, 1}, 0.0},
        {"zero vector second", {1, 1, 1}, {0, 0, 0}, 0.0},
        // √3·√3 rounds below 3: the cosine comes out just below −1, still a straight angle.
        {"cosine pushed below -1", {1, 1, 1}, {-1, -1, -1}, pi},
        {"cosine pushed below -1, unequal lengths", {66, 55, 66}, {-42, -35, -42}, pi},
        {"cosine pushed above 1", {1, 1, 1}, {1, 1, 1}, 0.0},
        {"not a number", {nan, 0, 0}, {1, 0, 0}, 0.0},
        {"not a number second", {-1, 0, 0}, {0, nan, 0}, 0.0},
        {"infinite against opposite", {inf, 0, 0}, {-1, 0, 0}, 0.0},
        {"infinite both", {-inf, 0, 0}, {inf, 0, 0}, 0.0},
    };
    for (const AngleCase& c : cases) {
        // Exact equality is intended: a cosine rounded past −1 or 1 must give π or 0 itself, not a
        // NaN or a value close by.
        EXPECT_EQ(AngleBetween(c.a, c.b), c.expected) << c.name;
    }
    // √2·√2 rounds above 2: the cosine lands just above −1 and the angle just below π.
    const double nearlyPi = AngleBetween({1, 1, 0}, {-1, -1, 0});
    // The product of the roots is about 2.0000000000000004, so the cosine is about
    // −0.9999999999999998 and the angle falls short of π by roughly 2e-8, within the 1e-7 allowed
    // below.
    EXPECT_EQ(nearlyPi, ArcCos(-2.0 / (std::sqrt(2.0) * std::sqrt(2.0))));
    EXPECT_LT(nearlyPi, pi);
    EXPECT_GT(nearlyPi, pi - 1e-7);
}

// The ends −1 and 1 are left out; AngleBetween's cases cover cosines that reach or pass them.
TEST(ArcCos, MatchesTheArcCosineInsideTheOpenRange) {
    for (const double x : {-0.999, -0.5, -1e-9, 0.0, 0.25, 0.5, 0.999}) {
        EXPECT_NEAR(ArcCos(x), std::acos(x), 1e-12) << x;
    }
    EXPECT_EQ(ArcCos(0.0), std::numbers::pi / 2);
}

}  // namespace
}  // namespace vk
