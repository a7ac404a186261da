// A large, plausible track for benchmarks: long support lists, segments of
// every kind, scenery and a terrain grid, about `megabytes` MB on disk.
#pragma once

#include <cstddef>

#include "trackio/document.h"

namespace vk::bench {

TrackDocument MakeLargeDocument(std::size_t megabytes = 100);

}  // namespace vk::bench
