// The track file as a whole: the 32-byte header, the chunk walk of a load
// (over an image in memory or a streamed file), the skip over chunks of
// unknown kind, the size fields of a save and the building of a whole file
// image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/block_stream.h"
#include "fileio/large_block.h"
#include "trackio/chunk_walk.h"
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

// The 32 header bytes: "VRKS", `headerSize`, the bytes 1, 3, 0, 0 (by their
// look a format version, 1.3; a load accepts any values there), sixteen zeros
// and `topLevelCount`.
void WriteFileHeader(Writer& w, const TrackDocument& doc);

// Four bytes that can start a chunk: each a letter A-Z or a-z, a digit or the
// space. nullptr (bytes past the end) is no tag.
bool IsChunkTag(const std::uint8_t* bytes);

// With the Reader just past a tag that no reader knows: reads the size field
// n and moves n + 4 bytes past its end, or only n when no tag stands at n + 4
// but one does at n (where a chunk sized the way our saves size them ends).
// The move itself never fails, even beyond the end of the file (the next
// read then does), unless the file cannot be read; a negative n fails.
// Returns n.
std::int32_t SkipChunk(Reader& r);

// Fails with WrongMagic when the first four bytes of a file are there and are
// not "VRKS" in any case; fewer bytes pass (the load then finds them short).
TrackResult CheckTrackFileStart(std::span<const std::uint8_t> first);

// Computes every size field and `headerSize` from the document, children
// before parents. Fails, changing nothing, when a size would pass the int32
// range of a size field or when a list disagrees with the count written for
// it (a RASC record's entries, the terrain's cells).
TrackResult ComputeChunkSizes(TrackDocument& doc);

// Clears the whole document: every list empty, every text empty, every number 0.
void ResetTrackDocument(TrackDocument& doc);

// Parses a whole file image already in memory (magic, header, chunk walk).
// `doc` is cleared first and left cleared on failure. When `walk` is given it
// receives the chunks met, in file order (runs of skipped chunks folded).
TrackResult LoadTrackImage(TrackDocument& doc, std::span<const std::uint8_t> image, ChunkWalk* walk = nullptr);
// The same for a file decoded as its blocks arrive; what it gives is what
// LoadTrackImage gives for the file's bytes, except where reading them fails
// (CannotRead, with the system's reason).
TrackResult LoadTrackStream(TrackDocument& doc, BlockStream& stream, ChunkWalk* walk = nullptr);

// Sets the child counts of the saved tree and computes every size field, as a
// save needs them before its first byte is written. Fails like
// ComputeChunkSizes, changing nothing.
TrackResult PrepareTrackForSave(TrackDocument& doc);

// Writes the whole file, header first, through `out`, from a document that
// PrepareTrackForSave has made ready: exactly headerSize + 8 bytes.
void WriteTrackFile(Writer& out, TrackDocument& doc);

// Writes a part of the file: the chunks of the kinds [first, last) of
// ChunkKinds() that a save writes, in that order (the header is not part of
// any). When `tagOffsets` is given, tagOffsets[i] receives the
// writer's position at the tag of kind i (its size field follows it).
void WriteTrackFilePart(Writer& out, TrackDocument& doc, std::size_t first, std::size_t last,
                        std::span<std::uint64_t> tagOffsets = {});

// Sets the child counts of the saved tree, computes every size field and
// builds the complete file image. Fails, writing nothing into `image`, when a
// size would pass the int32 range or a list disagrees with its count.
TrackResult BuildTrackImage(TrackDocument& doc, std::vector<std::uint8_t>& image);

}  // namespace vk
