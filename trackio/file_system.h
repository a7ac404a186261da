// The seam between trackio and the operating system's files. Everything that
// differs between platforms sits behind it, implemented in one file per
// platform (file_system_posix.cpp, ...) that the build picks; the logic above
// it (atomic_file.cpp, block_stream.cpp, track_file.cpp) is the same
// everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "trackio/block_stream.h"
#include "trackio/track_error.h"

namespace vk {

// A file opened for reading, closed when it goes. A load streams it in blocks
// (block_stream.h); the streaming is written once above these few calls.
class InputFile final : public ByteInput {
public:
    InputFile() = default;
    ~InputFile() override { close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` for reading. Anything but a regular file (a FIFO, a
    // device, a folder) fails at once with "not a regular file", without
    // waiting for it; other failures give CannotRead and the system's reason.
    TrackResult open(const std::string& path);
    // The file's size when it was opened.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    long long read(std::uint8_t* to, std::size_t n) override;
    void close();

private:
    std::intptr_t handle_ = -1;  // the system's descriptor or handle; -1 when closed
    std::uint64_t size_ = 0;
};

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
