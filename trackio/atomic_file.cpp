// The atomic replace of a file: where the new file goes, its temporary name,
// the order of the steps and the clean-up after a failed one. The system
// calls themselves are behind FileOps, so this file is the same on every
// platform.
#include "trackio/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>

#include "trackio/file_block_sink.h"

#include "trackio/utf8_path.h"

namespace vk {

namespace {

// A hidden name in `folder` that no other save picks and that a user can tell
// is ours: ".strutwise-", eight random letters and ".tmp". It does not grow
// with the target's name, so a target whose name is as long as the file
// system allows still has room for its temporary file.
std::string TemporaryName(const std::string& folder) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = ".strutwise-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
    name += ".tmp";
    return Utf8FromPath(PathFromUtf8(folder) / name);
}

std::string FolderOf(const std::string& file) { return Utf8FromPath(PathFromUtf8(file).parent_path()); }

}  // namespace

TrackError SystemError(TrackErrorCode code, const std::string& what, int err) {
    return TrackError{code, "", -1, -1, what + ": " + std::strerror(err)};
}

TrackResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes, FileOps& ops) {
    return WriteFileAtomically(
        target,
        [bytes](Writer& out) {
            out.append(bytes.data(), bytes.size());
            return TrackResult{};
        },
        ops);
}

TrackResult WriteFileAtomically(const std::string& target, const FileContent& content, FileOps& ops) {
    // A link stays a link: the file at its end is the one replaced.
    std::string file;
    if (ops.resolveLinks(target, file) != 0) {
        return {SystemError(TrackErrorCode::CannotWrite, "cannot follow the link", errno)};
    }

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(FolderOf(file));
        // Watched before it exists, so that no moment is left in which an
        // interruption could leave it behind.
        ops.removeOnInterrupt(temporary);
        fd = ops.createNew(temporary, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        ops.removeOnInterrupt("");
        return {SystemError(TrackErrorCode::CannotWrite, "cannot create a temporary file beside it", err)};
    }

    // Removes what this save created; the target is never touched here.
    const auto discard = [&] {
        if (fd >= 0) ops.close(fd);
        ops.remove(temporary);
        ops.removeOnInterrupt("");
    };
    const auto giveUp = [&](const std::string& what, int err) -> TrackResult {
        discard();
        return {SystemError(TrackErrorCode::CannotWrite, what + " the temporary file \"" + temporary + "\"", err)};
    };

    if (ops.copyOwnerAndPermissions(file, fd) != 0) return giveUp("cannot give the file's permissions to", errno);
    TrackResult made;
    int writeError = 0;
    try {
        FileBlockSink sink(ops, fd);
        {
            Writer out(sink);
            made = content(out);
        }  // the last block is handed over
        writeError = sink.error();
    } catch (const std::bad_alloc&) {
        made = {TrackError{TrackErrorCode::OutOfMemory, "", -1, -1, "not enough memory to write the file"}};
    }
    if (!made) {
        discard();
        return made;
    }
    if (writeError != 0) return giveUp("cannot write", writeError);
    if (ops.flush(fd) != 0) return giveUp("cannot flush", errno);
    const int closed = ops.close(fd);
    fd = -1;
    if (closed != 0) return giveUp("cannot close", errno);
    if (ops.rename(temporary, file) != 0) {
        const int err = errno;
        ops.remove(temporary);
        ops.removeOnInterrupt("");
        return {SystemError(TrackErrorCode::CannotWrite, "cannot replace the file with the temporary one", err)};
    }
    ops.removeOnInterrupt("");

    // The new file is in place; only a power cut before the folder reaches
    // the disk could still undo the rename. A failed flush is worth a warning,
    // not a failure.
    TrackResult result;
    if (ops.flushFolder(file) != 0) {
        result.warnings.push_back(std::string("the file is saved, but its folder could not be flushed to the disk: ") +
                                  std::strerror(errno));
    }
    return result;
}

}  // namespace vk
