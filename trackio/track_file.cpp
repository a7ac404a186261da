// LoadTrackFile and SaveTrackFile: the name rules and the file system around
// the streamed load and the in-memory build.
#include "trackio/track_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "trackio/atomic_file.h"
#include "trackio/container.h"
#include "trackio/file_system.h"
#include "trackio/utf8_path.h"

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

}  // namespace

TrackResult LoadTrackFile(TrackDocument& doc, const std::string& name, ChunkWalk* walk, const StreamSettings& stream) {
    // The name tests leave the document as it was.
    if (name.empty()) return {TrackError{TrackErrorCode::EmptyName, "", -1, -1, "no file name given"}};
    std::error_code ec;
    if (!std::filesystem::exists(PathFromUtf8(name), ec)) return NameError(TrackErrorCode::NoSuchFile, "no such file");
    if (!HasTrackExtension(name)) {
        return NameError(TrackErrorCode::WrongExtension, "the name does not end in \".vktrack\"");
    }

    ResetTrackDocument(doc);
    if (walk != nullptr) walk->clear();
    InputFile file;
    if (TrackResult opened = file.open(name); !opened) return opened;
    // A file of another kind is turned away on its first bytes, before any
    // block is read or even taken.
    std::array<std::uint8_t, kMagic.size()> start{};
    const long long got =
        ReadUpTo(file, start.data(), static_cast<std::size_t>(std::min<std::uint64_t>(start.size(), file.size())));
    if (got < 0) return {SystemError(TrackErrorCode::CannotRead, "cannot read the file", errno)};
    const std::span<const std::uint8_t> first(start.data(), static_cast<std::size_t>(got));
    if (TrackResult checked = CheckTrackFileStart(first); !checked) return checked;
    BlockStream blocks(file, file.size(), first, stream);
    return LoadTrackStream(doc, blocks, walk);
}

std::string SavedTrackFileName(const std::string& name) {
    return HasTrackExtension(name) ? name : name + std::string(kExtension);
}

// The existing file is replaced in one rename, after the new image is safely
// on the disk: a save that fails at any step leaves it as it was, and says so.
// The file is written as it is built, block by block, so the whole image
// never sits in memory; the sizes are worked out first, so that a track too
// large for its size fields fails before any file is made.
TrackResult SaveTrackFile(TrackDocument& doc, const std::string& name, FileOps& ops) {
    if (TrackResult ready = PrepareTrackForSave(doc); !ready) return ready;
    const auto length = static_cast<std::uint64_t>(doc.headerSize) + 8;
    return WriteFileAtomically(
        SavedTrackFileName(name), length,
        [&doc](Writer& out) {
            WriteTrackFile(out, doc);
            return TrackResult{};
        },
        ops);
}

}  // namespace vk
