// The seam between the program and the operating system's files. Everything
// that differs between platforms sits behind it, implemented in one file per
// platform (file_system_posix.cpp, file_system_windows.cpp) that the build
// picks; the logic above it (atomic_file.cpp, block_stream.cpp and the track
// format's load and save) is the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fileio/block_stream.h"
#include "fileio/platform_error.h"

namespace vk {

// A file opened for reading, closed when it goes. A load streams it in blocks
// (block_stream.h); the streaming is written once above these few calls.
class InputFile final : public ByteInput {
public:
    InputFile() = default;
    ~InputFile() override { close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` for reading. Anything but a regular file fails at once,
    // without waiting for it: a folder as IsFolder, a FIFO or a device as
    // NotAFile (neither with a system text, as no call failed).
    FileFailure open(const std::string& path);
    // The file's size when it was opened.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    FileFailure read(std::uint8_t* to, std::size_t n, std::size_t& got) override;
    // Compares the file's size and times of change with those at the open.
    // On POSIX systems anyone may write a file in place while it is read; on
    // Windows it is opened without write sharing, so no one can meanwhile.
    FileFailure confirmUnchanged() override {
        Stamp now;
        if (FileFailure failed = takeStamp(now)) return failed;
        if (now != opened_) return PlatformError{0, "", FileErrorKind::Changed};
        return {};
    }
    void close();

private:
    // What tells that the file has been written to: its size and its times
    // of last change, as the system keeps them.
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // nanoseconds, or the system's own ticks
        std::int64_t changed = 0;   // POSIX: the inode's change time; 0 elsewhere
        bool operator==(const Stamp&) const = default;
    };
    FileFailure takeStamp(Stamp& stamp) const;

    std::intptr_t handle_ = -1;  // the system's descriptor or handle; -1 when closed
    std::uint64_t size_ = 0;
    Stamp opened_;
};

// The file operations of an atomic replace. Each gives nothing when it
// worked and the platform's own error when it did not. Tests put a failing
// implementation in their place (returning PlatformErrorFromCode(...)) to
// check that no step's failure can cost the existing file, and what the
// user is told of it.
class FileOps {
public:
    virtual ~FileOps() = default;
    // Creates `path`, which must not exist yet, for writing, with permissions
    // `mode` less the process's umask, and gives its descriptor in `fd`.
    virtual FileFailure createNew(const std::string& path, unsigned mode, int& fd) = 0;
    // Writes at least one of the `size` bytes unless it fails, and gives the
    // count in `written`.
    virtual FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) = 0;
    // Writes at `offset` over bytes already written; only after the last
    // write(), since it may move the position that write() goes on from.
    virtual FileFailure writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size,
                                std::size_t& written) = 0;
    virtual FileFailure flush(int fd) = 0;  // to the disk, not just to the kernel
    // Asks the system to start writing the given bytes of `fd` to the disk
    // now, without waiting for it, so that the flush at the end finds less
    // left to do. Only a hint: it neither fails nor is needed.
    virtual void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) = 0;
    // The descriptor is gone afterwards, whether it failed or not.
    virtual FileFailure close(int fd) = 0;
    virtual FileFailure rename(const std::string& from, const std::string& to) = 0;
    virtual FileFailure remove(const std::string& path) = 0;

    // The file that a save to `path` replaces: `path` itself, or for a
    // symbolic link the file at the end of its chain of links (a relative
    // link read from the link's folder). A `path` that does not exist yet is
    // its own answer.
    virtual FileFailure resolveLinks(const std::string& path, std::string& resolved) = 0;
    // Fails when the file `existing` may not be replaced: ReadOnlyFile when
    // it is marked read-only (on POSIX: when no one may write it, or this
    // user may not, so that root too leaves a read-only file alone), IsFolder
    // for a folder. Succeeds when it does not exist.
    virtual FileFailure checkReplaceable(const std::string& existing) = 0;
    // Gives the new file `fd` the permissions of the file `existing` and,
    // where the process may, its owner and group. Does nothing (and succeeds)
    // when `existing` does not exist: the new file keeps its own.
    virtual FileFailure copyOwnerAndPermissions(const std::string& existing, int fd) = 0;
    // Flushes the folder that holds `file` to the disk, so that a rename in
    // it survives a power cut.
    virtual FileFailure flushFolder(const std::string& file) = 0;
    // From now on, an interruption of the process (Ctrl-C, SIGTERM, SIGHUP)
    // removes the file `path` before the process ends as it would have
    // without it (or, while an InterruptionCatch lives, before the process
    // goes on). Several files may be watched at once, one per save in
    // flight; each until stopRemovingOnInterrupt(path). Never fails.
    virtual void removeOnInterrupt(const std::string& path) = 0;
    // Ends the watch of `path` and its hold. A held interruption is then
    // dropped, since the save is done. Never fails.
    virtual void stopRemovingOnInterrupt(const std::string& path) = 0;
    // While the watched file `path` replaces the target (from just before
    // the rename through the flush of the folder), an interruption is held
    // back: `hold` true starts holding. `hold` false instead lets a held
    // interruption act now (the rename failed: the file is removed and the
    // process ends). Never fails.
    virtual void holdInterruptions(const std::string& path, bool hold) = 0;
};

// Passes every operation on to another FileOps; tests and measurements
// derive from it and change only the operations they are about.
class ForwardingFileOps : public FileOps {
public:
    explicit ForwardingFileOps(FileOps& next) : next_(next) {}
    FileFailure createNew(const std::string& path, unsigned mode, int& fd) override {
        return next_.createNew(path, mode, fd);
    }
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        return next_.write(fd, data, size, written);
    }
    FileFailure writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size,
                        std::size_t& written) override {
        return next_.writeAt(fd, offset, data, size, written);
    }
    FileFailure flush(int fd) override { return next_.flush(fd); }
    void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) override {
        next_.startWriteback(fd, offset, length);
    }
    FileFailure close(int fd) override { return next_.close(fd); }
    FileFailure rename(const std::string& from, const std::string& to) override { return next_.rename(from, to); }
    FileFailure remove(const std::string& path) override { return next_.remove(path); }
    FileFailure resolveLinks(const std::string& path, std::string& resolved) override {
        return next_.resolveLinks(path, resolved);
    }
    FileFailure checkReplaceable(const std::string& existing) override { return next_.checkReplaceable(existing); }
    FileFailure copyOwnerAndPermissions(const std::string& existing, int fd) override {
        return next_.copyOwnerAndPermissions(existing, fd);
    }
    FileFailure flushFolder(const std::string& file) override { return next_.flushFolder(file); }
    void removeOnInterrupt(const std::string& path) override { next_.removeOnInterrupt(path); }
    void stopRemovingOnInterrupt(const std::string& path) override { next_.stopRemovingOnInterrupt(path); }
    void holdInterruptions(const std::string& path, bool hold) override { next_.holdInterruptions(path, hold); }

private:
    FileOps& next_;
};

// The operating system's own operations.
FileOps& SystemFileOps();

// While one lives, an interruption (Ctrl-C, SIGTERM, SIGHUP; on Windows the
// console's Ctrl-C, Ctrl-Break and close) does not end the process: every
// watched file that is not being put in place is removed at once, the signal
// is noted, and from then on SystemFileOps() refuses to read, create, write
// or rename files (as interrupted), so that work in flight stops at its next
// step without leaving a file behind and the caller can say what was done.
// One at a time, on the main thread.
class InterruptionCatch {
public:
    InterruptionCatch();
    ~InterruptionCatch();
    InterruptionCatch(const InterruptionCatch&) = delete;
    InterruptionCatch& operator=(const InterruptionCatch&) = delete;

    // The signal caught (SIGINT for Ctrl-C, SIGTERM, SIGHUP), or 0.
    [[nodiscard]] static int caught();
};

}  // namespace vk
