// The atomic replace of a file: where the new file goes, its temporary name,
// the order of the steps and the clean-up after a failed one. The system
// calls themselves are behind FileOps, so this file is the same on every
// platform.
#include "fileio/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <utility>

#include "fileio/file_block_sink.h"
#include "text/printable_bytes.h"

#include "fileio/utf8_path.h"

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

AtomicFileWrite::AtomicFileWrite(std::string target, FileOps& ops) : target_(std::move(target)), ops_(ops) {}

FileResult AtomicFileWrite::open() {
    // A link stays a link: the file at its end is the one replaced.
    if (FileFailure failed = ops_.resolveLinks(target_, file_)) {
        return FileError{FileStep::FollowLink, *failed, target_};
    }
    // Before anything is written: a read-only file is never replaced, though
    // a rename could (on POSIX, where only the folder's permissions count).
    if (FileFailure failed = ops_.checkReplaceable(file_)) return FileError{FileStep::CheckTarget, *failed, file_};
    FileFailure created;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = TemporaryName(FolderOf(file_));
        // Watched before it exists, so that no moment is left in which an
        // interruption could leave it behind.
        ops_.removeOnInterrupt(temporary_);
        fd_ = -1;
        created = ops_.createNew(temporary_, 0666, fd_);
        if (!created || created->kind != FileErrorKind::Exists) break;
        ops_.stopRemovingOnInterrupt(temporary_);  // another's file: never ours to remove
    }
    if (created) {
        fd_ = -1;
        ops_.stopRemovingOnInterrupt(temporary_);
        // The temporary name only says in which folder it failed.
        FileError failure{FileStep::CreateBeside, *created, temporary_};
        temporary_.clear();
        return failure;
    }
    if (FileFailure failed = ops_.copyOwnerAndPermissions(file_, fd_))
        return giveUp(FileStep::GivePermissions, *failed);
    return {};
}

FileResult AtomicFileWrite::append(const FileContent& content, std::uint64_t expectedSize) {
    FileFailure writeFailure;
    {
        FileBlockSink sink(ops_, fd_, size_, expectedSize);
        content(sink);
        writeFailure = sink.error();
        size_ += sink.written();
    }
    if (writeFailure) return giveUp(FileStep::Write, *writeFailure);
    return {};
}

FileResult AtomicFileWrite::append(std::span<const std::uint8_t> bytes) {
    const std::uint64_t start = size_;
    if (FileFailure failed = WriteAll(ops_, fd_, bytes, size_)) return giveUp(FileStep::Write, *failed);
    ops_.startWriteback(fd_, start, bytes.size());
    return {};
}

FileResult AtomicFileWrite::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::uint64_t written = 0;
    if (FileFailure failed = WriteAll(ops_, fd_, bytes, written, offset)) return giveUp(FileStep::Write, *failed);
    return {};
}

FileResult AtomicFileWrite::commit() {
    if (FileFailure failed = ops_.flush(fd_)) return giveUp(FileStep::Flush, *failed);
    const FileFailure closed = ops_.close(fd_);
    fd_ = -1;
    if (closed) return giveUp(FileStep::Flush, *closed);
    // From the rename on, an interruption must not end the process between
    // the new file being in place and the save being reported: it is held
    // back until the folder is flushed, and then dropped, the save being done.
    ops_.holdInterruptions(temporary_, true);
    if (FileFailure failed = ops_.rename(temporary_, file_)) {
        ops_.holdInterruptions(temporary_, false);  // not replaced: a held interruption acts now
        return giveUp(FileStep::Replace, *failed);
    }
    const std::string replaced = std::exchange(temporary_, std::string());

    // The new file is in place; only a power cut before the folder reaches
    // the disk could still undo the rename. A failed flush is worth a warning,
    // not a failure.
    FileResult result;
    if (FileFailure failed = ops_.flushFolder(file_)) {
        std::string warning = "the file is saved, but its folder could not be flushed to the disk";
        if (!failed->text.empty()) warning += ": " + failed->text;
        result.warnings.push_back(std::move(warning));
    }
    ops_.stopRemovingOnInterrupt(replaced);
    return result;
}

// Removes what this write created; the target is never touched here.
std::optional<std::string> AtomicFileWrite::abandon() {
    if (temporary_.empty()) return std::nullopt;
    if (fd_ >= 0) static_cast<void>(ops_.close(fd_));
    fd_ = -1;
    const FileFailure removed = ops_.remove(temporary_);
    std::optional<std::string> left;
    // Here the temporary file matters: the user may want to delete it. One
    // that is already gone (removed by someone else, or by an interruption
    // meanwhile) is not left behind.
    if (removed && removed->kind != FileErrorKind::NotFound) {
        left = "a temporary file could not be removed: " + PrintableName(temporary_);
        if (!removed->text.empty()) *left += " (" + removed->text + ")";
    }
    ops_.stopRemovingOnInterrupt(temporary_);
    temporary_.clear();
    return left;
}

FileResult AtomicFileWrite::giveUp(FileStep step, const PlatformError& error) {
    FileResult result{FileError{step, error, file_}};
    if (std::optional<std::string> left = abandon()) result.warnings.push_back(std::move(*left));
    return result;
}

FileResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes, FileOps& ops) {
    AtomicFileWrite write(target, ops);
    if (FileResult opened = write.open(); !opened) return opened;
    if (FileResult appended = write.append(bytes); !appended) return appended;
    return write.commit();
}

FileResult WriteFileAtomically(const std::string& target, std::uint64_t expectedSize, const FileContent& content,
                               FileOps& ops) {
    AtomicFileWrite write(target, ops);
    if (FileResult opened = write.open(); !opened) return opened;
    if (FileResult appended = write.append(content, expectedSize); !appended) return appended;
    return write.commit();
}

}  // namespace vk
