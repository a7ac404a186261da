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
#include <utility>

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

AtomicFileWrite::AtomicFileWrite(std::string target, FileOps& ops) : target_(std::move(target)), ops_(ops) {}

TrackResult AtomicFileWrite::open() {
    // A link stays a link: the file at its end is the one replaced.
    if (ops_.resolveLinks(target_, file_) != 0) {
        return {SystemError(TrackErrorCode::CannotWrite, "cannot follow the link", errno)};
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = TemporaryName(FolderOf(file_));
        // Watched before it exists, so that no moment is left in which an
        // interruption could leave it behind.
        ops_.removeOnInterrupt(temporary_);
        fd_ = ops_.createNew(temporary_, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int err = errno;
        ops_.removeOnInterrupt("");
        temporary_.clear();
        return {SystemError(TrackErrorCode::CannotWrite, "cannot create a temporary file beside it", err)};
    }
    if (ops_.copyOwnerAndPermissions(file_, fd_) != 0) return giveUp("cannot give the file's permissions to", errno);
    return {};
}

TrackResult AtomicFileWrite::append(const FileContent& content, std::uint64_t expectedSize) {
    TrackResult made;
    int writeError = 0;
    try {
        FileBlockSink sink(ops_, fd_, size_, expectedSize);
        {
            Writer out(sink);
            made = content(out);
        }  // the last block is handed over
        writeError = sink.error();
        size_ += sink.written();
    } catch (const std::bad_alloc&) {
        made = {TrackError{TrackErrorCode::OutOfMemory, "", -1, -1, "not enough memory to write the file"}};
    }
    if (!made) {
        abandon();
        return made;
    }
    if (writeError != 0) return giveUp("cannot write", writeError);
    return {};
}

TrackResult AtomicFileWrite::append(std::span<const std::uint8_t> bytes) {
    const std::uint64_t start = size_;
    if (const int err = WriteAll(ops_, fd_, bytes, size_); err != 0) return giveUp("cannot write", err);
    ops_.startWriteback(fd_, start, bytes.size());
    return {};
}

TrackResult AtomicFileWrite::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long got = ops_.writeAt(fd_, offset + done, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return giveUp("cannot write", errno);
        if (got == 0) return giveUp("cannot write", ENOSPC);
        done += static_cast<std::size_t>(got);
    }
    return {};
}

TrackResult AtomicFileWrite::commit() {
    if (ops_.flush(fd_) != 0) return giveUp("cannot flush", errno);
    const int closed = ops_.close(fd_);
    fd_ = -1;
    if (closed != 0) return giveUp("cannot close", errno);
    if (ops_.rename(temporary_, file_) != 0) {
        const int err = errno;
        abandon();
        return {SystemError(TrackErrorCode::CannotWrite, "cannot replace the file with the temporary one", err)};
    }
    temporary_.clear();
    ops_.removeOnInterrupt("");

    // The new file is in place; only a power cut before the folder reaches
    // the disk could still undo the rename. A failed flush is worth a warning,
    // not a failure.
    TrackResult result;
    if (ops_.flushFolder(file_) != 0) {
        result.warnings.push_back(std::string("the file is saved, but its folder could not be flushed to the disk: ") +
                                  std::strerror(errno));
    }
    return result;
}

// Removes what this write created; the target is never touched here.
void AtomicFileWrite::abandon() {
    if (temporary_.empty()) return;
    if (fd_ >= 0) ops_.close(fd_);
    fd_ = -1;
    ops_.remove(temporary_);
    temporary_.clear();
    ops_.removeOnInterrupt("");
}

TrackResult AtomicFileWrite::giveUp(const std::string& what, int err) {
    const std::string temporary = temporary_;
    abandon();
    return {SystemError(TrackErrorCode::CannotWrite, what + " the temporary file \"" + temporary + "\"", err)};
}

TrackResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes, FileOps& ops) {
    AtomicFileWrite write(target, ops);
    if (TrackResult opened = write.open(); !opened) return opened;
    if (TrackResult appended = write.append(bytes); !appended) return appended;
    return write.commit();
}

TrackResult WriteFileAtomically(const std::string& target, std::uint64_t expectedSize, const FileContent& content,
                                FileOps& ops) {
    AtomicFileWrite write(target, ops);
    if (TrackResult opened = write.open(); !opened) return opened;
    if (TrackResult appended = write.append(content, expectedSize); !appended) return appended;
    return write.commit();
}

}  // namespace vk
