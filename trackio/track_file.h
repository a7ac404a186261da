// Loading and saving whole track files. These are the operations that the
// window and the command line call; everything else in trackio/ serves them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/block_stream.h"
#include "fileio/file_system.h"
#include "trackio/container.h"
#include "trackio/document.h"
#include "trackio/track_error.h"

namespace vk {

// Loads the file `name` into `doc`.
// An empty name, a missing file and a name that does not end in ".vktrack"
// (in any case) fail before anything else and leave `doc` as it was. Every
// later failure (unreadable file, wrong magic, damaged content) leaves `doc`
// cleared. When `walk` is given it receives the chunks met, in file order.
// The file is decoded as its blocks arrive and is never held whole; `stream`
// sets how it is read (tests make the blocks tiny).
TrackResult LoadTrackFile(TrackDocument& doc, const std::string& name, ChunkWalk* walk = nullptr,
                          const StreamSettings& stream = {});

// The name a save writes to: `name` with ".vktrack" appended unless its last
// eight characters already are ".vktrack" in any case, or it names a folder.
std::string SavedTrackFileName(const std::string& name);

// Whether `name` ends in a separator (`park/`, on Windows `park\` too) and so
// names a folder: SavedTrackFileName leaves it as it is, and a save to it
// fails before anything is written.
bool NamesAFolder(const std::string& name);

// Builds the image and replaces the file SavedTrackFileName(name) with it
// atomically: the image goes to a temporary file in the same folder, is
// flushed to disk and then renamed over the target, so an existing file is
// never lost, whatever step fails. The caller's `name` is not changed. The
// file operations are `ops` (tests and measurements put their own in).
TrackResult SaveTrackFile(TrackDocument& doc, const std::string& name, FileOps& ops = SystemFileOps());

// A saved track written whole to its temporary file, waiting for the save's
// last step: commit() flushes it to the disk and renames it over the target.
// It holds no document, so the commit, which mostly waits for the disk, may
// run on another thread while the document is put to other use. Dropped
// before its commit, it removes the temporary file.
class WrittenTrackFile {
public:
    WrittenTrackFile() = default;
    explicit WrittenTrackFile(std::unique_ptr<AtomicFileWrite> file) : file_(std::move(file)) {}

    // The last step of SaveTrackFile, with its result. Call once.
    TrackResult commit();

private:
    std::unique_ptr<AtomicFileWrite> file_;
};

// SaveTrackFile up to the commit: on success `written` holds the file.
TrackResult WriteTrackFileUncommitted(TrackDocument& doc, const std::string& name, WrittenTrackFile& written,
                                      FileOps& ops = SystemFileOps());

}  // namespace vk
