// Tube directions and the angle between them, with the exact floating-point
// steps that decide merges near the threshold.
#include "optimizer/tube_geometry.h"

#include <cmath>
#include <cstddef>

namespace vk {

bool EndNamesNode(const TrackDocument& doc, const TubeEnd& end) { return NodePosition(doc, end) != nullptr; }

bool TubeJoinsTwoNodes(const TrackDocument& doc, const SupportTube& tube) {
    return EndNamesNode(doc, tube.end1) && EndNamesNode(doc, tube.end2);
}

Vec3 TubeDirection(const TrackDocument& doc, std::int32_t tubeIndex, std::int16_t fromEnd) {
    if (tubeIndex < 0 || static_cast<std::size_t>(tubeIndex) >= doc.tube.tubes.size()) {
        return Vec3{kNoDirectionMarker, 0.0F, 0.0F};
    }
    const SupportTube& tube = doc.tube.tubes[static_cast<std::size_t>(tubeIndex)];
    const Vec3 origin{};
    const Vec3* p1 = NodePosition(doc, tube.end1);
    const Vec3* p2 = NodePosition(doc, tube.end2);
    const Vec3& from = p1 != nullptr ? *p1 : origin;
    const Vec3& to = p2 != nullptr ? *p2 : origin;

    Vec3 v = Difference(to, from);
    if (fromEnd == 2) {
        v = Vec3{-v.x, -v.y, -v.z};
    }
    if (p1 == nullptr || p2 == nullptr) {
        v.x = kNoDirectionMarker;
    }
    return v;
}

double AngleBetween(const Vec3& a, const Vec3& b) {
    const double ax = a.x;
    const double ay = a.y;
    const double az = a.z;
    const double bx = b.x;
    const double by = b.y;
    const double bz = b.z;
    const double lengthB = std::sqrt(bx * bx + by * by + bz * bz);
    const double lengthA = std::sqrt(ax * ax + ay * ay + az * az);
    const double product = lengthA * lengthB;
    if (product == 0.0) {
        return 0.0;
    }
    const double cosine = (ax * bx + ay * by + az * bz) / product;
    // Rounding can push the cosine of exactly opposite single-precision
    // directions a hair past −1 (or of equal ones past 1); those are still a
    // straight angle (or none), so a tube that runs on straight merges.
    if (cosine >= 1.0) {
        return 0.0;
    }
    if (cosine <= -1.0) {
        return 4.0 * std::atan(1.0);
    }
    // Written so that a cosine that is not a number also gives 0, never a merge.
    if (!(cosine > -1.0 && cosine < 1.0)) {
        return 0.0;
    }
    return ArcCos(cosine);
}

double ArcCos(double x) { return std::atan(-x / std::sqrt(-x * x + 1.0)) + 2.0 * std::atan(1.0); }

}  // namespace vk
