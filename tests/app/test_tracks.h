// Track files for the window tests, written by our own save from documents
// built here.
#pragma once

#include <string>

#include "trackio/document.h"

namespace vk::test {

// `straightPairs` pairs of tubes that meet in a straight line at a free node
// between two foundations (each pair becomes one tube when optimized), and
// `loneTubes` tubes between two foundations that never merge.
TrackDocument TrackWithTubes(int straightPairs, int loneTubes);

// Saves `doc` as `path`; fails the calling test if the save does not succeed.
void WriteTrack(TrackDocument doc, const std::string& path);

}  // namespace vk::test
