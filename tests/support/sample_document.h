// A rich track document for tests of any module: every list holds records,
// every segment kind and every carried oddity appears (negative RASC entry
// counts and CATW lengths, texts with bytes above 0x7F, NaN and denormal bit
// patterns, tube ends that name no node). It is a fixed point of a save and a
// load: loading its saved image gives the same document again.
#pragma once

#include <cstdint>
#include <vector>

#include "fileio/large_block.h"
#include "trackio/document.h"
#include "trackio/track_error.h"

namespace vk::test {

struct SampleOptions {
    bool terrain = true;
    std::int32_t tubes = 12;  // tubes between 6 foundations and a row of free nodes
};

TrackDocument MakeRichDocument(const SampleOptions& options = {});

// The image that BuildTrackImage makes of a copy of `doc` (empty when the save
// fails), for comparing documents bit for bit.
std::vector<std::uint8_t> SavedImage(TrackDocument doc);

// BuildTrackImage into a LargeBuffer: sized once and every byte written,
// whatever the buffer held before.
TrackResult BuildTrackImage(TrackDocument& doc, LargeBuffer& image);

}  // namespace vk::test
