// Exact checks that an optimizer run kept the shape of a support structure.
#pragma once

#include <string>
#include <vector>

#include "trackio/document.h"

namespace vk::test {

// Compares the tubes of `before` with those of `after` (the same document
// after one or more runs). Returns an empty string when, for every tubeType,
// every input tube lies on a surviving tube of that type and every surviving
// tube is covered by input tubes; and when tubes with an end that names no
// node survived unchanged and in order. Otherwise returns what is wrong.
// Node positions must be multiples of 1/64 (checked), so all tests are exact.
std::string ShapeDifference(const TrackDocument& before, const TrackDocument& after);

}  // namespace vk::test
