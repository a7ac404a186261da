// "SEGM": the segment records, each a common part and at most one of four
// kind blocks: read, written and counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/field_io.h"

namespace vk {

inline constexpr std::string_view kSegmTag = "SEGM";

void ReadSegmentChunk(Reader& r, TrackDocument& doc);
void WriteSegmentChunk(Writer& w, const TrackDocument& doc);
std::uint64_t CountSegmentChunk(SizeCounter& io, const TrackDocument& doc);

}  // namespace vk
