// The track file as a whole: the 32-byte header, the chunk walk of a load,
// the skip over chunks of unknown kind, and the size fields of a save.
#pragma once

#include <cstdint>
#include <span>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/track_error.h"

namespace vk {

inline constexpr std::string_view kMagic = "VRKS";
inline constexpr std::uint64_t kFileHeaderSize = 32;

// With the Reader just past the magic: the size field into `headerSize`,
// bytes 8 … 27 passed over unread, the top-level chunk count into
// `topLevelCount`. Leaves the Reader at offset 32.
void ReadFileHeader(Reader& r, TrackDocument& doc);

// The 32 header bytes: "VRKS", `headerSize`, 1, 3, 0, 0, sixteen zeros and
// `topLevelCount`.
void WriteFileHeader(Writer& w, const TrackDocument& doc);

// Four bytes that can start a chunk: each a letter A-Z or a-z, a digit or the
// space. nullptr (bytes past the end) is no tag.
bool IsChunkTag(const std::uint8_t* bytes);

// With the Reader just past a tag that no reader knows: reads the size field
// n and moves n + 4 bytes past its end, or only n when no tag stands at n + 4
// but one does at n (where a chunk sized the way our saves size them ends).
// The move itself never fails, even beyond the end of the image (the next
// read then does); a negative n fails. Returns n.
std::int32_t SkipChunk(Reader& r);

// Fails with WrongMagic when the first four bytes of a file are there and are
// not "VRKS" in any case; fewer bytes pass (the load then finds them short).
TrackResult CheckTrackFileStart(std::span<const std::uint8_t> first);

// Computes every size field and `headerSize` from the document, children
// before parents. Fails, changing nothing, when a size would pass the int32
// range of a size field or when a list disagrees with the count written for
// it (a RASC record's entries, the terrain's cells).
TrackResult ComputeChunkSizes(TrackDocument& doc);

}  // namespace vk
