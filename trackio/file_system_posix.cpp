// The file system seam over POSIX calls: every system call that trackio makes
// on Linux and other POSIX systems is in this file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "trackio/file_system.h"

namespace vk {

namespace {

class PosixOps final : public FileOps {
public:
    int createNew(const std::string& path, unsigned mode) override {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    }
    long write(int fd, const std::uint8_t* data, std::size_t size) override { return ::write(fd, data, size); }
    int flush(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
    int remove(const std::string& path) override { return ::unlink(path.c_str()); }
};

}  // namespace

FileOps& SystemFileOps() {
    static PosixOps ops;
    return ops;
}

TrackResult ReadWholeFile(const std::string& path, LargeBuffer& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {SystemError(TrackErrorCode::CannotRead, "cannot open the file", errno)};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        return {SystemError(TrackErrorCode::CannotRead, "cannot read the file", err)};
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    try {
        out.resize(0);  // nothing to keep when the buffer has to grow
        out.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return {SystemError(TrackErrorCode::OutOfMemory, "not enough memory to read the file", ENOMEM)};
    }
    // One read fills the buffer; the loop only continues a read that the
    // system cut short. A file that shrank meanwhile gives what it holds.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, out.data() + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            out.resize(0);
            return {SystemError(TrackErrorCode::CannotRead, "cannot read the file", err)};
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    out.resize(done);
    return {};
}

}  // namespace vk
