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
#include <cstring>
#include <mutex>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/watched_files.h"

namespace vk {

namespace {

// The temporary files that an interruption must remove, and the handlers that
// were in place before ours. Only async-signal-safe calls (unlink, sigaction,
// raise) and lock-free atomics run in the handler.
constexpr std::array<int, 3> kInterruptions{SIGINT, SIGTERM, SIGHUP};
WatchedFiles<char> watched;
std::mutex installing;
struct sigaction previous[3];
bool installed[3] = {false, false, false};
// While a temporary file replaces its target, an interruption is only noted
// here: the rename and the folder's flush finish, and the save is done.
volatile sig_atomic_t heldSignal = 0;
// While an InterruptionCatch lives: the process goes on after an interruption.
volatile sig_atomic_t catching = 0;
std::atomic<int> caughtSignal{0};

void RemoveWatched() {
    watched.removeAll([](const char* name) { ::unlink(name); });
}

void RemovePendingAndEnd(int signal) {
    if (catching != 0) {
        caughtSignal.store(signal);
        RemoveWatched();
        return;
    }
    if (watched.anyHeld()) {
        heldSignal = signal;
        return;
    }
    RemoveWatched();
    // End as the interruption would have ended the process without us: with
    // the handler that was in place before (usually the default, which gives
    // the status 128 + the signal's number).
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        if (kInterruptions[i] == signal) {
            ::sigaction(signal, &previous[i], nullptr);
            installed[i] = false;
        }
    }
    ::raise(signal);
}

// Our handler stays in place once installed: with no file watched it ends
// the process as the one before it would.
void InstallHandlers() {
    const std::lock_guard lock(installing);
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
}

void WatchPending(const std::string& path) {
    InstallHandlers();
    static_cast<void>(watched.watch(path));
}

void StopWatching(const std::string& path) {
    if (watched.forget(path) && !watched.anyHeld()) heldSignal = 0;  // the save is done
}

void HoldInterruptions(const std::string& path, bool hold) {
    if (hold) {
        static_cast<void>(watched.hold(path, true));
        return;
    }
    static_cast<void>(watched.hold(path, false));
    if (const int signal = heldSignal; signal != 0 && !watched.anyHeld()) {
        heldSignal = 0;
        RemovePendingAndEnd(signal);
    }
}

// Once an interruption is caught, no file is read, made or written any more.
FileFailure RefusedIfInterrupted() {
    if (caughtSignal.load() == 0) return {};
    return PlatformErrorFromCode(EINTR);
}

// `path` as a link's content names it: relative to the folder of the link.
std::string BesideLink(const std::string& link, const std::string& content) {
    if (!content.empty() && content.front() == '/') return content;
    const std::size_t slash = link.rfind('/');
    return slash == std::string::npos ? content : link.substr(0, slash + 1) + content;
}

FileErrorKind KindOf(int err) {
    switch (err) {
        case ENOENT: return FileErrorKind::NotFound;
        case ENOTDIR: return FileErrorKind::FolderMissing;
        case EEXIST: return FileErrorKind::Exists;
        case EACCES:
        case EPERM: return FileErrorKind::AccessDenied;
        case EROFS: return FileErrorKind::ReadOnlyDisk;
        case ETXTBSY:
        case EBUSY: return FileErrorKind::InUse;
        case ENOSPC:
        case EDQUOT: return FileErrorKind::DiskFull;
        case EFBIG: return FileErrorKind::TooLarge;
        case ENAMETOOLONG: return FileErrorKind::NameTooLong;
        case EISDIR: return FileErrorKind::IsFolder;
        default: return FileErrorKind::Other;
    }
}

// The failure of the call that has just failed.
FileFailure Failed() { return PlatformErrorFromCode(errno); }

// The system's error `err` told as the kind `kind`: a refusal that we decide
// on ourselves, in the words the system uses for it.
PlatformError RefusedAs(int err, FileErrorKind kind) {
    PlatformError error = PlatformErrorFromCode(err);
    error.kind = kind;
    return error;
}

class PosixOps final : public FileOps {
public:
    // A write past the limit on file sizes (ulimit -f) would otherwise end the
    // process with SIGXFSZ, leaving the temporary file and saying nothing;
    // ignored, the write fails with EFBIG and is told as any refused write. A
    // handler or an ignore that the program set up itself is left alone.
    PosixOps() {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
    }

    FileFailure createNew(const std::string& path, unsigned mode, int& fd) override {
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        return fd < 0 ? Failed() : FileFailure{};
    }
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        for (;;) {
            const ssize_t got = ::write(fd, data, size);
            if (got >= 0) {
                written = static_cast<std::size_t>(got);
                return {};
            }
            if (errno != EINTR) return Failed();
        }
    }
    FileFailure writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size,
                        std::size_t& written) override {
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        for (;;) {
            const ssize_t got = ::pwrite(fd, data, size, static_cast<off_t>(offset));
            if (got >= 0) {
                written = static_cast<std::size_t>(got);
                return {};
            }
            if (errno != EINTR) return Failed();
        }
    }
    FileFailure flush(int fd) override { return ::fsync(fd) != 0 ? Failed() : FileFailure{}; }
    void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) override {
#if defined(__linux__)
        // Linux alone can be asked to start the writeback of a range.
        static_cast<void>(
            ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE));
#else
        static_cast<void>(fd), static_cast<void>(offset), static_cast<void>(length);
#endif
    }
    FileFailure close(int fd) override { return ::close(fd) != 0 ? Failed() : FileFailure{}; }
    FileFailure rename(const std::string& from, const std::string& to) override {
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        return ::rename(from.c_str(), to.c_str()) != 0 ? Failed() : FileFailure{};
    }
    FileFailure remove(const std::string& path) override {
        return ::unlink(path.c_str()) != 0 ? Failed() : FileFailure{};
    }

    FileFailure resolveLinks(const std::string& path, std::string& resolved) override {
        resolved = path;
        // As many links as the system itself follows before it gives up.
        for (int hop = 0; hop < 40; ++hop) {
            struct stat info {};
            if (::lstat(resolved.c_str(), &info) != 0) return errno == ENOENT ? FileFailure{} : Failed();  // a new file
            if (!S_ISLNK(info.st_mode)) return {};
            std::vector<char> content(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
            const ssize_t length = ::readlink(resolved.c_str(), content.data(), content.size());
            if (length < 0) return Failed();
            resolved = BesideLink(resolved, std::string(content.data(), static_cast<std::size_t>(length)));
        }
        return PlatformErrorFromCode(ELOOP);
    }

    FileFailure checkReplaceable(const std::string& existing) override {
        struct stat info {};
        if (::stat(existing.c_str(), &info) != 0) return errno == ENOENT ? FileFailure{} : Failed();
        if (S_ISDIR(info.st_mode)) return PlatformErrorFromCode(EISDIR);
        // A device, a FIFO or a socket would be swapped for a regular file by
        // the rename: whatever stood there is not ours to replace.
        if (!S_ISREG(info.st_mode)) return PlatformError{0, "", FileErrorKind::NotAFile};
        // A file that no one may write has been made read-only on purpose:
        // root, whom the permissions do not stop, leaves it alone too.
        if ((info.st_mode & 0222) == 0) return RefusedAs(EACCES, FileErrorKind::ReadOnlyFile);
        if (::faccessat(AT_FDCWD, existing.c_str(), W_OK, AT_EACCESS) != 0) {
            if (errno == EACCES) return RefusedAs(EACCES, FileErrorKind::ReadOnlyFile);
            return Failed();
        }
        return {};
    }

    FileFailure copyOwnerAndPermissions(const std::string& existing, int fd) override {
        struct stat info {};
        if (::stat(existing.c_str(), &info) != 0) return errno == ENOENT ? FileFailure{} : Failed();
        // The owner first: a change of owner may clear the set-user-ID bits,
        // which the mode then restores. Only root may give a file away; for
        // anyone else the new file stays theirs.
        if (::fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return Failed();
        return ::fchmod(fd, info.st_mode & 07777) != 0 ? Failed() : FileFailure{};
    }

    FileFailure flushFolder(const std::string& file) override {
        const std::size_t slash = file.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return Failed();
        FileFailure flushed = ::fsync(fd) != 0 ? Failed() : FileFailure{};
        ::close(fd);
        return flushed;
    }

    void removeOnInterrupt(const std::string& path) override { WatchPending(path); }
    void stopRemovingOnInterrupt(const std::string& path) override { StopWatching(path); }
    void holdInterruptions(const std::string& path, bool hold) override { HoldInterruptions(path, hold); }
};

}  // namespace

PlatformError PlatformErrorFromCode(std::int64_t code) {
    const auto err = static_cast<int>(code);
    return {code, std::strerror(err), KindOf(err)};
}

std::string HowToMakeWritable() { return "give yourself permission to write it"; }

FileOps& SystemFileOps() {
    static PosixOps ops;
    return ops;
}

InterruptionCatch::InterruptionCatch() {
    caughtSignal.store(0);
    InstallHandlers();
    catching = 1;
}

InterruptionCatch::~InterruptionCatch() {
    catching = 0;
    caughtSignal.store(0);
}

int InterruptionCatch::caught() { return caughtSignal.load(); }

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileFailure InputFile::open(const std::string& path) {
    close();
    // A FIFO, a device or a socket could block the open or the read for
    // ever: they are turned away before opening, and the open does not wait.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Failed();
    if (S_ISDIR(info.st_mode)) return PlatformError{0, "", FileErrorKind::IsFolder};
    if (!S_ISREG(info.st_mode)) return PlatformError{0, "", FileErrorKind::NotAFile};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed();
    handle_ = fd;
    if (::fstat(fd, &info) != 0) {
        FileFailure failed = Failed();
        close();
        return failed;
    }
    if (!S_ISREG(info.st_mode)) {  // swapped since the first look
        close();
        return PlatformError{0, "", FileErrorKind::NotAFile};
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    opened_ = {size_, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
    return {};
}

// The change time moves with every write, even one that sets the
// modification time back afterwards.
FileFailure InputFile::takeStamp(Stamp& stamp) const {
    struct stat info {};
    if (::fstat(static_cast<int>(handle_), &info) != 0) return Failed();
    stamp = {static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
    return {};
}

FileFailure InputFile::read(std::uint8_t* to, std::size_t n, std::size_t& got) {
    // At most 1 GiB per call, as some systems take no more at once.
    n = std::min<std::size_t>(n, std::size_t{1} << 30);
    if (FileFailure refused = RefusedIfInterrupted()) return refused;
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(handle_), to, n);
        if (count >= 0) {
            got = static_cast<std::size_t>(count);
            return {};
        }
        if (errno != EINTR) return Failed();
    }
}

void InputFile::close() {
    if (handle_ < 0) return;
    ::close(static_cast<int>(handle_));
    handle_ = -1;
}

}  // namespace vk
