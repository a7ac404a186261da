// Replacing a file atomically, over the file system seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "fileio/block_sink.h"
#include "fileio/file_result.h"
#include "fileio/file_system.h"

namespace vk {

// Makes a file's content by writing it to `out`, which streams it to the file.
// A content that cannot be made is the caller's to tell: it calls abandon().
using FileContent = std::function<void(BlockSink& out)>;

// One atomic replace of `target`, in steps, for a caller that makes the
// content in parts: open() creates a new hidden temporary file beside the
// target, append() adds content to it, overwrite() mends bytes already
// written, and commit() flushes it to the disk, closes it, renames it over
// `target` and flushes the folder. Whatever step fails, when the write is
// abandoned (or destroyed before its commit), or when the process is
// interrupted meanwhile, the temporary file is removed and an existing
// `target` keeps its bytes; a failed step says what happened in the user's
// failed step gives the step, the file and the platform's error (FileResult),
// and a failed flush of the folder comes after the rename and is only a
// warning.
//
// An existing file keeps its permissions (and, for root, its owner); a new
// one gets the usual permissions (0666 less the umask). A file marked
// read-only is not replaced. A symbolic link stays a link: the file that it
// leads to is replaced.
//
// The steps may run on different threads, one after another.
class AtomicFileWrite {
public:
    explicit AtomicFileWrite(std::string target, FileOps& ops = SystemFileOps());
    ~AtomicFileWrite() { abandon(); }
    AtomicFileWrite(const AtomicFileWrite&) = delete;
    AtomicFileWrite& operator=(const AtomicFileWrite&) = delete;

    FileResult open();
    // Streams what `content` writes to the end of the file: each block goes
    // to the disk on a second thread while `content` fills the next, and the
    // system is asked to start writing it to the disk at once, so that the
    // flush at the end has little left to wait for. The whole content is
    // never in memory. `expectedSize` is a hint of how long it will be: a
    // short content is written in one piece, without a second thread. Throws
    // std::bad_alloc when the memory for the blocks cannot be had.
    FileResult append(const FileContent& content, std::uint64_t expectedSize);
    // Appends bytes already in memory.
    FileResult append(std::span<const std::uint8_t> bytes);
    FileResult overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    FileResult commit();
    // Removes the temporary file, if any is still open. Returns a warning
    // for the user when it could not be removed, else nothing.
    std::optional<std::string> abandon();

    [[nodiscard]] const std::string& target() const { return target_; }
    // The bytes appended so far.
    [[nodiscard]] std::uint64_t size() const { return size_; }

private:
    FileResult giveUp(FileStep step, const PlatformError& error);

    std::string target_;
    FileOps& ops_;
    std::string file_;  // the file replaced: target_, or where its links lead
    std::string temporary_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The whole replace in one call: `target` becomes exactly `bytes`.
FileResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes,
                               FileOps& ops = SystemFileOps());

// The same with content made while it is written, of about `expectedSize`
// bytes (see AtomicFileWrite::append).
FileResult WriteFileAtomically(const std::string& target, std::uint64_t expectedSize, const FileContent& content,
                               FileOps& ops = SystemFileOps());

}  // namespace vk
