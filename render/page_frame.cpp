// Scale and offset that fit the projected points into the page, and the
// scale bar's length.
#include "render/page_frame.h"

#include <algorithm>
#include <cmath>

namespace vk {

void Extent::add(PagePoint p) {
    if (empty) {
        minX = maxX = p.x;
        minUp = maxUp = p.up;
        empty = false;
        return;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minUp = std::min(minUp, p.up);
    maxUp = std::max(maxUp, p.up);
}

PageFrame FitExtent(const Extent& extent, double left, double top, double maxWidth, double maxHeight, double minSide) {
    const double spanX = extent.empty ? 0 : extent.maxX - extent.minX;
    const double spanUp = extent.empty ? 0 : extent.maxUp - extent.minUp;

    PageFrame frame;
    if (spanX > 0 && spanUp > 0) {
        frame.scale = std::min(maxWidth / spanX, maxHeight / spanUp);
    } else if (spanX > 0) {
        frame.scale = maxWidth / spanX;
    } else if (spanUp > 0) {
        frame.scale = maxHeight / spanUp;
    } else {
        frame.scale = std::max(maxWidth, maxHeight) / 10.0;
    }
    // Spans near the double range can overflow to infinity; draw such a track
    // as a point rather than produce coordinates that are not numbers.
    if (!std::isfinite(frame.scale) || frame.scale <= 0) {
        frame.scale = std::max(maxWidth, maxHeight) / 10.0;
    }
    frame.width = std::max(std::min(spanX * frame.scale, maxWidth), minSide);
    frame.height = std::max(std::min(spanUp * frame.scale, maxHeight), minSide);
    frame.left = left;
    frame.top = top;
    // The centre of the extent goes to the centre of the area.
    const double centreX = extent.empty ? 0 : (extent.minX + extent.maxX) / 2;
    const double centreUp = extent.empty ? 0 : (extent.minUp + extent.maxUp) / 2;
    frame.originX = centreX - frame.width / 2 / frame.scale;
    frame.originUp = centreUp + frame.height / 2 / frame.scale;
    return frame;
}

double ScaleBarLength(double longest) {
    const double power = std::pow(10.0, std::floor(std::log10(longest)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= longest) return step * power;
    }
    return power;
}

}  // namespace vk
