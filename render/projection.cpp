/*
 * Turns view names into views and track positions into page points by a plain parallel mapping,
 * worked out in double precision and without any scaling to the page.
 */
#include "render/projection.h"

namespace vk {

namespace {

constexpr double kCos30 = 0.86602540378443864676;
constexpr double kSin30 = 0.5;

}  // namespace

std::optional<View> ParseView(std::string_view name) {
    if (name == "iso") return View::Iso;
    if (name == "top") return View::Top;
    if (name == "front") return View::Front;
    if (name == "side") return View::Side;
    return std::nullopt;
}

std::string_view ViewName(View view) {
    switch (view) {
        case View::Iso: return "iso";
        case View::Top: return "top";
        case View::Front: return "front";
        case View::Side: return "side";
    }
    return "iso";
}

std::string_view ViewCaption(View view) {
    switch (view) {
        case View::Iso: return "isometric view, y up";
        case View::Top: return "top view, x right, z down";
        case View::Front: return "front view, x right, y up";
        case View::Side: return "side view, z right, y up";
    }
    return "";
}

PagePoint Project(View view, const Vec3& position) {
    const double x = position.x;
    const double y = position.y;
    const double z = position.z;
    switch (view) {
        // One unit along x moves 0.866 right and 0.5 down, a step of length 1, since 0.75 + 0.25 =
        // 1. Depth is lost: (1, 1, 1) lands on the same point as the origin.
        case View::Iso: return {(x - z) * kCos30, y - (x + z) * kSin30};
        case View::Top: return {x, -z};
        case View::Front: return {x, y};
        case View::Side: return {z, y};
    }
    return {x, y};
}

}  // namespace vk
