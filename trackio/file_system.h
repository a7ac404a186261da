// The seam between trackio and the operating system's files. Everything that
// differs between platforms sits behind it, implemented in one file per
// platform (file_system_posix.cpp, ...) that the build picks; the logic above
// it (atomic_file.cpp, track_file.cpp) is the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "trackio/large_block.h"
#include "trackio/track_error.h"

namespace vk {

// Reads the whole file `path` into `out` with one read into a buffer sized
// from the file's size; `out` ends up as long as what was read. Fails with
// CannotRead and the system's reason (OutOfMemory when the buffer cannot be
// had).
TrackResult ReadWholeFile(const std::string& path, LargeBuffer& out);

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
    virtual int flush(int fd) = 0;  // to the disk, not just to the kernel
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
};

// The operating system's own operations.
FileOps& SystemFileOps();

// "what: the system's reason for err". The caller shows the file's name
// beside the reason, so it is not repeated here.
TrackError SystemError(TrackErrorCode code, const std::string& what, int err);

}  // namespace vk
