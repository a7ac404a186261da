// "TRCK" with its records and trailers, "INFO" with its one text, and "BEZR"
// with its spline records: read, written and counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/field_io.h"

namespace vk {

inline constexpr std::string_view kTrckTag = "TRCK";
inline constexpr std::string_view kInfoTag = "INFO";
inline constexpr std::string_view kBezrTag = "BEZR";

// Readers start just past the tag and stop just past the child count.
void ReadTrackChunk(Reader& r, TrackDocument& doc);
void ReadInfoChunk(Reader& r, TrackDocument& doc);
void ReadBezierChunk(Reader& r, TrackDocument& doc);

// Writers append the chunk from its tag to its child count, nested chunks not
// included, with the size field and child count as they stand in `doc`.
void WriteTrackChunk(Writer& w, const TrackDocument& doc);
void WriteInfoChunk(Writer& w, const TrackDocument& doc);
void WriteBezierChunk(Writer& w, const TrackDocument& doc);

// The chunk's own bytes after its size field through its child count, nested
// chunks not included.
std::uint64_t CountTrackChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountInfoChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountBezierChunk(SizeCounter& io, const TrackDocument& doc);

}  // namespace vk
