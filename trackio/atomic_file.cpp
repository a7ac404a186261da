// Whole-file reading and atomic replacing over POSIX calls.
#include "trackio/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>

namespace vk {

namespace {

// The caller shows the file's name beside the reason; only the temporary
// file, which the user never named, is named here.
TrackError FileError(TrackErrorCode code, const std::string& what, int err) {
    return TrackError{code, "", -1, -1, what + ": " + std::strerror(err)};
}

class SystemOps final : public FileOps {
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

// A name beside `target` that no other save picks: the target's name, a dot,
// six random letters and ".tmp".
std::string TemporaryName(const std::string& target) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = target + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    return name + ".tmp";
}

}  // namespace

FileOps& SystemFileOps() {
    static SystemOps ops;
    return ops;
}

TrackResult ReadWholeFile(const std::string& path, LargeBuffer& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {FileError(TrackErrorCode::CannotRead, "cannot open the file", errno)};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        return {FileError(TrackErrorCode::CannotRead, "cannot read the file", err)};
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    try {
        out.resize(0);  // nothing to keep when the buffer has to grow
        out.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return {FileError(TrackErrorCode::OutOfMemory, "not enough memory to read the file", ENOMEM)};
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
            return {FileError(TrackErrorCode::CannotRead, "cannot read the file", err)};
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    out.resize(done);
    return {};
}

TrackResult WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes, FileOps& ops) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(target);
        fd = ops.createNew(temporary, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return {FileError(TrackErrorCode::CannotWrite, "cannot create a temporary file beside it", errno)};

    // Removes what this save created; the target is never touched here.
    const auto giveUp = [&](const std::string& what, int err) -> TrackResult {
        if (fd >= 0) ops.close(fd);
        ops.remove(temporary);
        return {FileError(TrackErrorCode::CannotWrite, what + " the temporary file \"" + temporary + "\"", err)};
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        // Writes of at most 1 GiB: larger ones are cut short by some systems anyway.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - written, std::size_t{1} << 30);
        const long got = ops.write(fd, bytes.data() + written, piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return giveUp("cannot write", errno);
        if (got == 0) return giveUp("cannot write", ENOSPC);
        written += static_cast<std::size_t>(got);
    }
    if (ops.flush(fd) != 0) return giveUp("cannot flush", errno);
    const int closed = ops.close(fd);
    fd = -1;
    if (closed != 0) return giveUp("cannot close", errno);
    if (ops.rename(temporary, target) != 0) {
        const int err = errno;
        ops.remove(temporary);
        return {FileError(TrackErrorCode::CannotWrite, "cannot replace the file with the temporary one", err)};
    }
    return {};
}

}  // namespace vk
