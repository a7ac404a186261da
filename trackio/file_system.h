// The seam between trackio and the operating system's files. Everything that
// differs between platforms sits behind it, implemented in one file per
// platform (file_system_posix.cpp, ...) that the build picks; the logic above
// it (atomic_file.cpp, track_file.cpp) is the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "trackio/large_block.h"
#include "trackio/track_error.h"

namespace vk {

// A look at the first bytes of a file before the rest is read.
struct StartCheck {
    std::size_t length = 0;  // how many first bytes the check sees, at most 16
    // Sees fewer bytes when the file is shorter; a failure ends the read.
    TrackResult (*check)(std::span<const std::uint8_t> first) = nullptr;
};

// Reads the whole file `path` into `out` with one read into a buffer sized
// from the file's size; `out` ends up as long as what was read. Anything but
// a regular file (a FIFO, a device, a folder) fails at once with "not a
// regular file", without waiting for it. `checkStart` sees the first bytes
// before the buffer for the rest is taken. Fails with CannotRead and the
// system's reason (OutOfMemory when the buffer cannot be had).
TrackResult ReadWholeFile(const std::string& path, LargeBuffer& out, const StartCheck& checkStart = {});

// The file operations of an atomic replace, POSIX style: -1 (or a negative
// count) and errno on failure. Tests put a failing implementation in their
// place to check that no step's failure can cost the existing file.
class FileOps {
public:
    virtual ~FileOps() = default;
    // Creates `path`, which must not exist yet, for writing, with permissions
    // `mode` less the process's umask. Returns a descriptor.
    virtual int createNew(const std::string& path, unsigned mode) = 0;
    virtual long write(int fd, const std::uint8_t* data, std::size_t size) = 0;
    // Writes at `offset` over bytes already written; only after the last
    // write(), since it may move the position that write() goes on from.
    virtual long writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;
    virtual int flush(int fd) = 0;  // to the disk, not just to the kernel
    // Asks the system to start writing the given bytes of `fd` to the disk
    // now, without waiting for it, so that the flush at the end finds less
    // left to do. Only a hint: it neither fails nor is needed.
    virtual void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;

    // The file that a save to `path` replaces: `path` itself, or for a
    // symbolic link the file at the end of its chain of links (a relative
    // link read from the link's folder). A `path` that does not exist yet is
    // its own answer.
    virtual int resolveLinks(const std::string& path, std::string& resolved) = 0;
    // Gives the new file `fd` the permissions of the file `existing` and,
    // where the process may, its owner and group. Does nothing (and succeeds)
    // when `existing` does not exist: the new file keeps its own.
    virtual int copyOwnerAndPermissions(const std::string& existing, int fd) = 0;
    // Flushes the folder that holds `file` to the disk, so that a rename in
    // it survives a power cut.
    virtual int flushFolder(const std::string& file) = 0;
    // From now on, an interruption of the process (Ctrl-C, SIGTERM, SIGHUP)
    // removes the file `path` before the process ends as it would have
    // without it; an empty `path` ends the watch. Never fails.
    virtual void removeOnInterrupt(const std::string& path) = 0;
};

// Passes every operation on to another FileOps; tests and measurements
// derive from it and change only the operations they are about.
class ForwardingFileOps : public FileOps {
public:
    explicit ForwardingFileOps(FileOps& next) : next_(next) {}
    int createNew(const std::string& path, unsigned mode) override { return next_.createNew(path, mode); }
    long write(int fd, const std::uint8_t* data, std::size_t size) override { return next_.write(fd, data, size); }
    long writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        return next_.writeAt(fd, offset, data, size);
    }
    int flush(int fd) override { return next_.flush(fd); }
    void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) override {
        next_.startWriteback(fd, offset, length);
    }
    int close(int fd) override { return next_.close(fd); }
    int rename(const std::string& from, const std::string& to) override { return next_.rename(from, to); }
    int remove(const std::string& path) override { return next_.remove(path); }
    int resolveLinks(const std::string& path, std::string& resolved) override {
        return next_.resolveLinks(path, resolved);
    }
    int copyOwnerAndPermissions(const std::string& existing, int fd) override {
        return next_.copyOwnerAndPermissions(existing, fd);
    }
    int flushFolder(const std::string& file) override { return next_.flushFolder(file); }
    void removeOnInterrupt(const std::string& path) override { next_.removeOnInterrupt(path); }

private:
    FileOps& next_;
};

// The operating system's own operations.
FileOps& SystemFileOps();

// "what: the system's reason for err". The caller shows the file's name
// beside the reason, so it is not repeated here.
TrackError SystemError(TrackErrorCode code, const std::string& what, int err);

}  // namespace vk
