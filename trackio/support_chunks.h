// The support structure: "SUPP" and its five children "FUND", "RASC", "FREN",
// "TUBE" and "CATW": read, written and counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/field_io.h"

namespace vk {

inline constexpr std::string_view kSuppTag = "SUPP";
inline constexpr std::string_view kFundTag = "FUND";
inline constexpr std::string_view kRascTag = "RASC";
inline constexpr std::string_view kFrenTag = "FREN";
inline constexpr std::string_view kTubeTag = "TUBE";
inline constexpr std::string_view kCatwTag = "CATW";

void ReadSuppChunk(Reader& r, TrackDocument& doc);
void ReadFundChunk(Reader& r, TrackDocument& doc);
void ReadRascChunk(Reader& r, TrackDocument& doc);
void ReadFrenChunk(Reader& r, TrackDocument& doc);
void ReadTubeChunk(Reader& r, TrackDocument& doc);
void ReadCatwChunk(Reader& r, TrackDocument& doc);

void WriteSuppChunk(Writer& w, const TrackDocument& doc);
void WriteFundChunk(Writer& w, const TrackDocument& doc);
void WriteRascChunk(Writer& w, const TrackDocument& doc);
void WriteFrenChunk(Writer& w, const TrackDocument& doc);
void WriteTubeChunk(Writer& w, const TrackDocument& doc);
void WriteCatwChunk(Writer& w, const TrackDocument& doc);

std::uint64_t CountSuppChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountFundChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountRascChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountFrenChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountTubeChunk(SizeCounter& io, const TrackDocument& doc);
std::uint64_t CountCatwChunk(SizeCounter& io, const TrackDocument& doc);

}  // namespace vk
