// LoadTrackFile and SaveTrackFile: the name rules, and the file module around
// the streamed load and the streamed save.
#include "trackio/track_file.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "fileio/atomic_file.h"
#include "fileio/file_system.h"
#include "fileio/utf8_path.h"
#include "trackio/container.h"
#include "trackio/file_failure.h"
#include "trackio/streamed_track_write.h"

namespace vk {

namespace {

constexpr std::string_view kExtension = ".vktrack";

// The last eight characters, in any case, are ".vktrack".
bool HasTrackExtension(const std::string& name) {
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = std::string_view(name).substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

// The caller shows the name beside the reason, so the reason does not repeat it.
TrackResult NameError(TrackErrorCode code, const std::string& why) { return {TrackError{code, "", -1, -1, why}}; }

bool IsMissing(const FileFailure& failure) {
    return failure && (failure->kind == FileErrorKind::NotFound || failure->kind == FileErrorKind::FolderMissing);
}

}  // namespace

TrackResult LoadTrackFile(TrackDocument& doc, const std::string& name, ChunkWalk* walk, const StreamSettings& stream) {
    // The name tests, a missing file among them, leave the document as it was.
    if (name.empty()) return NameError(TrackErrorCode::EmptyName, "no file name given");
    InputFile file;
    const FileFailure opened = file.open(name);
    if (IsMissing(opened)) return {FileStepError(FileStep::Open, *opened, name)};
    if (!HasTrackExtension(name)) {
        return NameError(TrackErrorCode::WrongExtension, "the name does not end in \".vktrack\"");
    }

    ResetTrackDocument(doc);
    if (walk != nullptr) walk->clear();
    if (opened) return {FileStepError(FileStep::Open, *opened, name)};
    // A file of another kind is turned away on its first bytes, before any
    // block is read or even taken.
    std::array<std::uint8_t, kMagic.size()> start{};
    std::size_t got = 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(start.size(), file.size()));
    if (FileFailure failed = ReadUpTo(file, start.data(), wanted, got)) {
        return {FileStepError(FileStep::Read, *failed, name)};
    }
    const std::span<const std::uint8_t> first(start.data(), got);
    if (TrackResult checked = CheckTrackFileStart(first); !checked) return checked;
    BlockStream blocks(file, file.size(), first, stream);
    return LoadTrackStream(doc, blocks, walk);
}

std::string SavedTrackFileName(const std::string& name) {
    if (NamesAFolder(name)) return name;
    return HasTrackExtension(name) ? name : name + std::string(kExtension);
}

bool NamesAFolder(const std::string& name) { return !name.empty() && !PathFromUtf8(name).has_filename(); }

// The existing file is replaced in one rename, after the new image is safely
// on the disk: a save that fails at any step leaves it as it was, and says so.
// The file is written as it is built, block by block, so the whole image
// never sits in memory; the sizes are worked out first, so that a track too
// large for its size fields fails before any file is made.
TrackResult SaveTrackFile(TrackDocument& doc, const std::string& name, FileOps& ops) {
    WrittenTrackFile written;
    if (TrackResult result = WriteTrackFileUncommitted(doc, name, written, ops); !result) return result;
    return written.commit();
}

TrackResult WriteTrackFileUncommitted(TrackDocument& doc, const std::string& name, WrittenTrackFile& written,
                                      FileOps& ops) {
    // "park/" would otherwise become "park/.vktrack", a hidden file in it.
    if (NamesAFolder(name)) {
        TrackError failure{TrackErrorCode::CannotWrite, "", -1, -1, "it names a folder, not a file"};
        failure.advice = "Add the file's name after the folder's.";
        return {std::move(failure)};
    }
    if (TrackResult ready = PrepareTrackForSave(doc); !ready) return ready;
    const auto length = static_cast<std::uint64_t>(doc.headerSize) + 8;
    auto file = std::make_unique<AtomicFileWrite>(SavedTrackFileName(name), ops);
    if (FileResult opened = file->open(); !opened) return TrackResultFrom(opened);
    if (TrackResult appended = AppendTrackContent(*file, length, [&doc](Writer& out) { WriteTrackFile(out, doc); });
        !appended)
        return appended;
    written = WrittenTrackFile(std::move(file));
    return {};
}

TrackResult WrittenTrackFile::commit() {
    if (!file_) {
        return {TrackError{TrackErrorCode::InconsistentDocument, "", -1, -1, "the file was not written"}};
    }
    TrackResult result = TrackResultFrom(file_->commit());
    file_.reset();
    return result;
}

}  // namespace vk
