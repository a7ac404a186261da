// Loading and saving whole track files. These are the operations that the
// window and the command line call; everything else in trackio/ serves them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "trackio/document.h"
#include "trackio/large_block.h"
#include "trackio/track_error.h"

namespace vk {

// One chunk met by the chunk walk of a load, for reports such as `strutwise info`.
struct ChunkVisit {
    std::string tag;               // as read, upper-cased
    std::int64_t offset = 0;       // offset of the tag in the file
    std::int32_t storedSize = 0;   // the size field as stored
    std::int32_t childCount = 0;   // the child count read (0 for a skipped chunk)
    bool known = false;            // false: passed over by its size field
};

// Clears the whole document: every list empty, every text empty, every number 0.
void ResetTrackDocument(TrackDocument& doc);

// Loads the file `name` into `doc`.
// An empty name, a missing file and a name that does not end in ".vktrack"
// (in any case) fail before anything else and leave `doc` as it was. Every
// later failure (unreadable file, wrong magic, damaged content) leaves `doc`
// cleared. When `walk` is given it receives the chunks met, in file order.
TrackResult LoadTrackFile(TrackDocument& doc, const std::string& name,
                          std::vector<ChunkVisit>* walk = nullptr);

// Parses a whole file image already in memory (magic, header, chunk walk).
// `doc` is cleared first and left cleared on failure.
TrackResult LoadTrackImage(TrackDocument& doc, std::span<const std::uint8_t> image,
                           std::vector<ChunkVisit>* walk = nullptr);

// Sets the child counts of the saved tree, computes every size field and
// builds the complete file image. Fails, writing nothing into `image`, when a
// size would pass the int32 range or a list disagrees with its count.
TrackResult BuildTrackImage(TrackDocument& doc, std::vector<std::uint8_t>& image);
// The same into a LargeBuffer, as a save does: every byte of the image is
// written, whatever the buffer held before.
TrackResult BuildTrackImage(TrackDocument& doc, LargeBuffer& image);

// The name a save writes to: `name` with ".vktrack" appended unless its last
// eight characters already are ".vktrack" in any case.
std::string SavedTrackFileName(const std::string& name);

// Builds the image and replaces the file SavedTrackFileName(name) with it
// atomically: the image goes to a temporary file in the same folder, is
// flushed to disk and then renamed over the target, so an existing file is
// never lost, whatever step fails. The caller's `name` is not changed.
TrackResult SaveTrackFile(TrackDocument& doc, const std::string& name);

}  // namespace vk
