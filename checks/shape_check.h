// Checks that an optimizer run kept the shape of a support structure: exactly,
// by geometry, where node positions allow it, and by what the tubes join
// wherever they are.
#pragma once

#include <string>

#include "trackio/document.h"

namespace vk::check {

// Compares the tubes of `before` with those of `after` (the same document
// after one or more runs). Returns an empty string when, for every tubeType,
// every input tube lies on a surviving tube of that type and every surviving
// tube is covered by input tubes; and when tubes with an end that names no
// node survived unchanged and in order. Otherwise returns what is wrong.
// Node positions must be multiples of 1/64 within ±2^23 (checked), so that
// every test is exact in 64-bit integers.
std::string ShapeDifference(const TrackDocument& before, const TrackDocument& after);

// True when ShapeDifference can judge any number of runs on `doc`: positions
// as it needs them, and at every free node any two tubes of one type that run
// from it to other nodes either continue each other exactly or bend clearly
// more than a run ever merges. A run then merges only exactly straight pairs,
// and each merge keeps this so. False for crowded nodes that would take long
// to check.
bool MergesCanOnlyBeExact(const TrackDocument& doc);

// Compares the tubes of `before` and `after` by what they join, which holds
// for any node positions (NaN included). Returns an empty string when, for
// every tubeType: at each node the tube ends of that type are as many as
// before or fewer by pairs, and fewer only at free nodes (where merges
// happen); the tubes lost are half the ends lost; and every surviving tube
// joins two nodes that tubes of its type connected before. Tubes with an end
// that names no node must survive unchanged and in order. Otherwise returns
// what is wrong.
std::string JoinDifference(const TrackDocument& before, const TrackDocument& after);

}  // namespace vk::check
