// Scenery, terrain and environment: "SCEN" with its child "SCOB", the
// optional "TERA" and "ENVC": read, written and counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/field_io.h"

namespace vk {

inline constexpr std::string_view kScenTag = "SCEN";
inline constexpr std::string_view kScobTag = "SCOB";
inline constexpr std::string_view kTeraTag = "TERA";
inline constexpr std::string_view kEnvcTag = "ENVC";

void ReadScenChunk(Reader& r, TrackDocument& doc);
void ReadScobChunk(Reader& r, TrackDocument& doc);
void ReadTeraChunk(Reader& r, TrackDocument& doc);  // also marks the terrain present
void ReadEnvcChunk(Reader& r, TrackDocument& doc);

void WriteScenChunk(Writer& w, const TrackDocument& doc);
void WriteScobChunk(Writer& w, const TrackDocument& doc);
void WriteTeraChunk(Writer& w, const TrackDocument& doc);
void WriteEnvcChunk(Writer& w, const TrackDocument& doc);

std::uint64_t CountScenChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountScobChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountTeraChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountEnvcChunk(SizeCounter& io, const TrackDocument& doc);

}  // namespace vk
