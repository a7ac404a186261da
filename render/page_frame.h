// Fitting projected points into the drawing area of a page, and the length
// of a scale bar that reads well.
#pragma once

#include "render/projection.h"

namespace vk {

// The smallest box around the points added so far, in track units.
struct Extent {
    double minX = 0, maxX = 0, minUp = 0, maxUp = 0;
    bool empty = true;

    void add(PagePoint p);
};

// Where the drawing goes on the page: a track point p lands at
// (left + (p.x − originX) × scale, top + (originUp − p.up) × scale).
struct PageFrame {
    double scale = 1;  // page units per track unit
    double originX = 0;
    double originUp = 0;
    double left = 0;
    double top = 0;
    double width = 0;  // the drawing area's size on the page
    double height = 0;

    [[nodiscard]] double pageX(PagePoint p) const { return left + (p.x - originX) * scale; }
    [[nodiscard]] double pageY(PagePoint p) const { return top + (originUp - p.up) * scale; }
};

// Scales `extent` to fill at most maxWidth × maxHeight without distortion and
// centres it in an area of at least minSide on each side. An extent that is
// a single point (or empty) is drawn at the centre with 10 track units across
// the larger side, so that the scale bar still means something.
PageFrame FitExtent(const Extent& extent, double left, double top, double maxWidth, double maxHeight, double minSide);

// A length of 1, 2 or 5 times a power of ten, in track units, that is at most
// `longest` and as close to it as such numbers get; `longest` must be positive.
double ScaleBarLength(double longest);

}  // namespace vk
