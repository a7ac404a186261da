// The four views of a support picture and how each one maps a track position
// onto the page. Height is the track's y; the ground is the x–z plane.
#pragma once

#include <optional>
#include <string_view>

#include "trackio/document.h"

namespace vk {

enum class View { Iso, Top, Front, Side };

// A projected point: `x` to the right and `up` towards the top of the page,
// both still in track units.
struct PagePoint {
    double x = 0;
    double up = 0;
};

// "iso", "top", "front" or "side"; nothing for any other text.
std::optional<View> ParseView(std::string_view name);

// The name that ParseView takes, and a longer one for the picture's title
// that says which track axes run which way.
std::string_view ViewName(View view);
std::string_view ViewCaption(View view);

// Iso: x runs down to the right and z down to the left at 30° below the
// horizontal, y straight up, each axis at its true length. Top: x to the
// right, z down the page. Front: x to the right, y up. Side: z to the right,
// y up.
PagePoint Project(View view, const Vec3& position);

}  // namespace vk
