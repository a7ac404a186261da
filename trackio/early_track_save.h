// A save begun before the document is final. `strutwise optimize` starts the
// save of its result as soon as the track is loaded: the chunks that an
// optimizer run cannot change go to the disk on a second thread while the
// run works on the tubes, and only the rest is left for the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/file_system.h"
#include "trackio/chunk_kinds.h"
#include "trackio/document.h"
#include "trackio/track_error.h"
#include "trackio/track_file.h"

namespace vk {

class EarlyTrackSave {
public:
    static constexpr std::uint64_t kSmallestEarlySave = std::uint64_t{8} << 20;

    // Starts the save of `doc` to SavedTrackFileName(name), as SaveTrackFile
    // would make it. Until finish(), the caller may change the chunk of kind
    // `firstChanging` and everything saved after it, but nothing saved
    // before it: that part is being written meanwhile. (The size fields of
    // the chunks that hold it may change; they are mended at the end.)
    //
    // A file shorter than `smallestEarly` bytes is all written at the end:
    // it takes a few milliseconds, and a second thread would cost more than
    // it saves.
    EarlyTrackSave(TrackDocument& doc, const std::string& name, std::string_view firstChanging,
                   FileOps& ops = SystemFileOps(), std::uint64_t smallestEarly = kSmallestEarlySave);
    // A save not finished is abandoned: the temporary file is removed.
    ~EarlyTrackSave();
    EarlyTrackSave(const EarlyTrackSave&) = delete;
    EarlyTrackSave& operator=(const EarlyTrackSave&) = delete;

    // Writes the rest and replaces the file, with the result that
    // SaveTrackFile would give. Call once.
    TrackResult finish();
    // finish() up to the commit, which is left to `written` (as
    // WriteTrackFileUncommitted does). Call once, instead of finish().
    TrackResult finishWriting(WrittenTrackFile& written);

private:
    // The length of the file that the document's current sizes give.
    [[nodiscard]] std::uint64_t fileLength() const;
    void writeEarlyPart();
    TrackResult writeLatePart();

    TrackDocument& doc_;
    FileOps& ops_;
    std::unique_ptr<AtomicFileWrite> file_;  // handed on by finishWriting()
    std::size_t split_;                      // the first chunk kind left for the end
    bool early_ = false;                     // whether the first part is written before finish()
    std::thread writer_;
    TrackResult earlyResult_;
    // What the first part wrote: where each chunk's tag stands, and the
    // size fields as they were then.
    std::vector<std::uint64_t> tagOffsets_ = std::vector<std::uint64_t>(ChunkKinds().size());
    std::vector<std::int32_t> sizesWritten_ = std::vector<std::int32_t>(ChunkKinds().size());
    std::int32_t headerSizeWritten_ = 0;
};

}  // namespace vk
