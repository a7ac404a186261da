// The two parts of an early save, the mending of the size fields that the
// second part changed, and the check that the parts fit together.
#include "trackio/early_track_save.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "text/group_thousands.h"
#include "trackio/codec.h"
#include "trackio/container.h"
#include "trackio/file_failure.h"
#include "trackio/streamed_track_write.h"
#include "trackio/track_file.h"

namespace vk {

namespace {

// Offset of the header's size field.
constexpr std::uint64_t kHeaderSizeField = 4;

}  // namespace

EarlyTrackSave::EarlyTrackSave(TrackDocument& doc, const std::string& name, std::string_view firstChanging,
                               FileOps& ops, std::uint64_t smallestEarly)
    : doc_(doc),
      ops_(ops),
      file_(std::make_unique<AtomicFileWrite>(SavedTrackFileName(name), ops)),
      split_(ChunkKindIndex(firstChanging)) {
    // A track whose sizes do not fit before the change may fit after it:
    // then everything waits for finish(), which says so if it still fails.
    if (NamesAFolder(name) || !PrepareTrackForSave(doc_)) return;
    if (fileLength() < smallestEarly) return;
    early_ = true;
    earlyResult_ = TrackResultFrom(file_->open());
    if (!earlyResult_) return;
    for (std::size_t i = 0; i < split_; ++i) sizesWritten_[i] = ChunkKinds()[i].frame(doc_).ChunkSize;
    headerSizeWritten_ = doc_.headerSize;
    try {
        writer_ = std::thread([this] { writeEarlyPart(); });
    } catch (const std::system_error&) {
        // No second thread: finish() writes the first part itself.
    }
}

EarlyTrackSave::~EarlyTrackSave() {
    if (writer_.joinable()) writer_.join();
}

void EarlyTrackSave::writeEarlyPart() {
    earlyResult_ = AppendTrackContent(*file_, fileLength(), [this](Writer& out) {
        WriteFileHeader(out, doc_);
        WriteTrackFilePart(out, doc_, 0, split_, tagOffsets_);
    });
}

TrackResult EarlyTrackSave::finish() {
    WrittenTrackFile written;
    if (TrackResult result = finishWriting(written); !result) return result;
    return written.commit();
}

TrackResult EarlyTrackSave::finishWriting(WrittenTrackFile& written) {
    if (!early_) return WriteTrackFileUncommitted(doc_, file_->target(), written, ops_);
    if (writer_.joinable()) {
        writer_.join();
    } else if (earlyResult_) {
        writeEarlyPart();
    }
    if (!earlyResult_) return earlyResult_;
    if (TrackResult ready = PrepareTrackForSave(doc_); !ready) {
        if (std::optional<std::string> left = file_->abandon()) ready.warnings.push_back(std::move(*left));
        return ready;
    }
    if (TrackResult late = writeLatePart(); !late) return late;
    written = WrittenTrackFile(std::move(file_));
    return {};
}

std::uint64_t EarlyTrackSave::fileLength() const { return static_cast<std::uint64_t>(doc_.headerSize) + 8; }

TrackResult EarlyTrackSave::writeLatePart() {
    const auto latePart = [this](Writer& out) { WriteTrackFilePart(out, doc_, split_, ChunkKinds().size()); };
    if (TrackResult written = AppendTrackContent(*file_, fileLength() - file_->size(), latePart); !written) {
        return written;
    }
    // Only a chunk that holds a changed one can have a new size; its size
    // field, and the header's, are written again where they stand.
    const auto mend = [this](std::uint64_t at, std::int32_t size) {
        std::array<std::uint8_t, 4> field{};
        StoreBigEndian32(field.data(), static_cast<std::uint32_t>(size));
        return TrackResultFrom(file_->overwrite(at, field));
    };
    for (std::size_t i = 0; i < split_; ++i) {
        const ChunkKind& kind = ChunkKinds()[i];
        const std::int32_t size = kind.frame(doc_).ChunkSize;
        if (!kind.written(doc_) || size == sizesWritten_[i]) continue;
        if (TrackResult mended = mend(tagOffsets_[i] + 4, size); !mended) return mended;
    }
    if (doc_.headerSize != headerSizeWritten_) {
        if (TrackResult mended = mend(kHeaderSizeField, doc_.headerSize); !mended) return mended;
    }
    // Had the first part changed after all, the parts would not add up to
    // the size the header gives; such a file is never put in place.
    const std::uint64_t expected = fileLength();
    if (file_->size() != expected) {
        TrackResult failed{TrackError{TrackErrorCode::InconsistentDocument, "", -1, -1,
                                      "the file came to " + GroupThousands(static_cast<std::int64_t>(file_->size())) +
                                          " bytes where its sizes say " +
                                          GroupThousands(static_cast<std::int64_t>(expected))}};
        if (std::optional<std::string> left = file_->abandon()) failed.warnings.push_back(std::move(*left));
        return failed;
    }
    return {};
}

}  // namespace vk
