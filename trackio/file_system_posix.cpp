// The file system seam over POSIX calls: every system call that trackio makes
// on Linux and other POSIX systems is in this file, the signal handling of a
// save included.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "trackio/file_system.h"

namespace vk {

namespace {

// The temporary file that an interruption must remove, and the handlers that
// were in place before ours. Only async-signal-safe calls (unlink, sigaction,
// raise) run in the handler; the name is copied into `pendingName` before the
// handler can see it.
constexpr std::array<int, 3> kInterruptions{SIGINT, SIGTERM, SIGHUP};
std::vector<char> pendingName;
volatile sig_atomic_t pendingArmed = 0;
struct sigaction previous[3];
bool installed[3] = {false, false, false};

void RemovePendingAndEnd(int signal) {
    if (pendingArmed != 0) ::unlink(pendingName.data());
    // End as the interruption would have ended the process without us: with
    // the handler that was in place before (usually the default, which gives
    // the status 128 + the signal's number).
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        if (kInterruptions[i] == signal) ::sigaction(signal, &previous[i], nullptr);
    }
    ::raise(signal);
}

void WatchPending(const std::string& path) {
    pendingArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.empty()) {
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            if (installed[i]) ::sigaction(kInterruptions[i], &previous[i], nullptr);
            installed[i] = false;
        }
        return;
    }
    pendingName.assign(path.begin(), path.end());
    pendingName.push_back('\0');
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        if (installed[i]) continue;
        struct sigaction ours {};
        ours.sa_handler = RemovePendingAndEnd;
        sigemptyset(&ours.sa_mask);
        for (const int other : kInterruptions) sigaddset(&ours.sa_mask, other);
        if (::sigaction(kInterruptions[i], &ours, &previous[i]) != 0) continue;
        // An interruption that the process ignores (nohup) stays ignored.
        if (previous[i].sa_handler == SIG_IGN) {
            ::sigaction(kInterruptions[i], &previous[i], nullptr);
            continue;
        }
        installed[i] = true;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pendingArmed = 1;
}

// `path` as a link's content names it: relative to the folder of the link.
std::string BesideLink(const std::string& link, const std::string& content) {
    if (!content.empty() && content.front() == '/') return content;
    const std::size_t slash = link.rfind('/');
    return slash == std::string::npos ? content : link.substr(0, slash + 1) + content;
}

class PosixOps final : public FileOps {
public:
    int createNew(const std::string& path, unsigned mode) override {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    }
    long write(int fd, const std::uint8_t* data, std::size_t size) override { return ::write(fd, data, size); }
    long writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        return ::pwrite(fd, data, size, static_cast<off_t>(offset));
    }
    int flush(int fd) override { return ::fsync(fd); }
    void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) override {
#if defined(__linux__)
        // Linux alone can be asked to start the writeback of a range.
        static_cast<void>(
            ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE));
#else
        static_cast<void>(fd), static_cast<void>(offset), static_cast<void>(length);
#endif
    }
    int close(int fd) override { return ::close(fd); }
    int rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
    int remove(const std::string& path) override { return ::unlink(path.c_str()); }

    int resolveLinks(const std::string& path, std::string& resolved) override {
        resolved = path;
        // As many links as the system itself follows before it gives up.
        for (int hop = 0; hop < 40; ++hop) {
            struct stat info {};
            if (::lstat(resolved.c_str(), &info) != 0) return errno == ENOENT ? 0 : -1;  // a new file
            if (!S_ISLNK(info.st_mode)) return 0;
            std::vector<char> content(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
            const ssize_t length = ::readlink(resolved.c_str(), content.data(), content.size());
            if (length < 0) return -1;
            resolved = BesideLink(resolved, std::string(content.data(), static_cast<std::size_t>(length)));
        }
        errno = ELOOP;
        return -1;
    }

    int copyOwnerAndPermissions(const std::string& existing, int fd) override {
        struct stat info {};
        if (::stat(existing.c_str(), &info) != 0) return errno == ENOENT ? 0 : -1;
        // The owner first: a change of owner may clear the set-user-ID bits,
        // which the mode then restores. Only root may give a file away; for
        // anyone else the new file stays theirs.
        if (::fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return -1;
        return ::fchmod(fd, info.st_mode & 07777);
    }

    int flushFolder(const std::string& file) override {
        const std::size_t slash = file.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        const int flushed = ::fsync(fd);
        const int err = errno;
        ::close(fd);
        errno = err;
        return flushed;
    }

    void removeOnInterrupt(const std::string& path) override { WatchPending(path); }
};

TrackError NotRegular() { return TrackError{TrackErrorCode::CannotRead, "", -1, -1, "not a regular file"}; }

}  // namespace

FileOps& SystemFileOps() {
    static PosixOps ops;
    return ops;
}

TrackResult InputFile::open(const std::string& path) {
    close();
    // A FIFO, a device or a socket could block the open or the read for
    // ever: they are turned away before opening, and the open does not wait.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {SystemError(TrackErrorCode::CannotRead, "cannot open the file", errno)};
    if (!S_ISREG(info.st_mode)) return {NotRegular()};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {SystemError(TrackErrorCode::CannotRead, "cannot open the file", errno)};
    handle_ = fd;
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        close();
        return {SystemError(TrackErrorCode::CannotRead, "cannot read the file", err)};
    }
    if (!S_ISREG(info.st_mode)) {  // swapped since the first look
        close();
        return {NotRegular()};
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    return {};
}

long long InputFile::read(std::uint8_t* to, std::size_t n) {
    // At most 1 GiB per call, as some systems take no more at once.
    n = std::min<std::size_t>(n, std::size_t{1} << 30);
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), to, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

void InputFile::close() {
    if (handle_ < 0) return;
    ::close(static_cast<int>(handle_));
    handle_ = -1;
}

}  // namespace vk
