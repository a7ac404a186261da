// The file system seam over Win32 calls: every system call that trackio makes
// on Windows is in this file.
//
// Names are UTF-8 inside the program and UTF-16 at the API, so that any name
// the user can type works, not only those of the ANSI code page. Files are
// always opened as binary handles: nothing rewrites line ends. The steps keep
// the POSIX shape of FileOps (descriptors, -1 and errno): a descriptor is a C
// runtime one wrapped around the handle, and Win32 errors are translated to
// the nearest errno so that the shared logic and its messages stay the same.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "trackio/file_system.h"
#include "trackio/wide_text.h"

namespace vk {

namespace {

int ErrnoFromWin32(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        default:
            return EIO;
    }
}

// Sets errno from the thread's last Win32 error and returns -1.
int Failed() {
    errno = ErrnoFromWin32(::GetLastError());
    return -1;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// At most 1 GiB per call: a DWORD count, and what the POSIX side does too.
DWORD Piece(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30)); }

class WindowsOps final : public FileOps {
public:
    // Windows has no permission bits to give: a new file gets the folder's
    // inherited security, as every file that Explorer creates does.
    int createNew(const std::string& path, unsigned /*mode*/) override {
        const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return Failed();
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(file);
            errno = EMFILE;
        }
        return fd;
    }

    long write(int fd, const std::uint8_t* data, std::size_t size) override {
        DWORD written = 0;
        if (!::WriteFile(HandleOf(fd), data, Piece(size), &written, nullptr)) return Failed();
        return static_cast<long>(written);
    }

    int flush(int fd) override { return ::FlushFileBuffers(HandleOf(fd)) ? 0 : Failed(); }

    int close(int fd) override { return ::_close(fd); }

    // ReplaceFileW keeps the replaced file's attributes, security and
    // creation time, which a plain move would lose; it needs an existing
    // target, so a new name (or a target removed meanwhile) takes a move that
    // reaches the disk before it returns.
    int rename(const std::string& from, const std::string& to) override {
        const std::wstring source = WideFromUtf8(from);
        const std::wstring target = WideFromUtf8(to);
        const DWORD existing = ::GetFileAttributesW(target.c_str());
        if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            errno = EISDIR;  // a folder is never replaced, whatever a move would allow
            return -1;
        }
        if (existing != INVALID_FILE_ATTRIBUTES) {
            if (::ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                               nullptr)) {
                return 0;
            }
            if (::GetLastError() != ERROR_FILE_NOT_FOUND) return Failed();
        }
        return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : Failed();
    }

    int remove(const std::string& path) override { return ::DeleteFileW(WideFromUtf8(path).c_str()) ? 0 : Failed(); }
};

}  // namespace

FileOps& SystemFileOps() {
    static WindowsOps ops;
    return ops;
}

TrackResult ReadWholeFile(const std::string& path, LargeBuffer& out) {
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {SystemError(TrackErrorCode::CannotRead, "cannot open the file", ErrnoFromWin32(::GetLastError()))};
    }
    const auto giveUp = [&](TrackErrorCode code, const std::string& what, int err) -> TrackResult {
        ::CloseHandle(file);
        out.resize(0);
        return {SystemError(code, what, err)};
    };
    LARGE_INTEGER fileSize{};
    if (!::GetFileSizeEx(file, &fileSize)) {
        return giveUp(TrackErrorCode::CannotRead, "cannot read the file", ErrnoFromWin32(::GetLastError()));
    }
    const auto size = static_cast<std::size_t>(fileSize.QuadPart);
    try {
        out.resize(0);  // nothing to keep when the buffer has to grow
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return giveUp(TrackErrorCode::OutOfMemory, "not enough memory to read the file", ENOMEM);
    }
    // A file that shrank meanwhile gives what it holds.
    std::size_t done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!::ReadFile(file, out.data() + done, Piece(size - done), &got, nullptr)) {
            return giveUp(TrackErrorCode::CannotRead, "cannot read the file", ErrnoFromWin32(::GetLastError()));
        }
        if (got == 0) break;
        done += got;
    }
    ::CloseHandle(file);
    out.resize(done);
    return {};
}

}  // namespace vk
