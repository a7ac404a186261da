// The file system seam over Win32 calls: every system call that trackio makes
// on Windows is in this file, the handling of Ctrl-C during a save included.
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
#include <atomic>
#include <cerrno>

#include "trackio/file_system.h"
#include "trackio/wide_text.h"

namespace vk {

namespace {

int ErrnoFromWin32(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY: return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        default: return EIO;
    }
}

// Sets errno from the thread's last Win32 error and returns -1.
int Failed() {
    errno = ErrnoFromWin32(::GetLastError());
    return -1;
}

// A UTF-8 name as the wide calls take it. A full name past the classic limit
// of 260 characters gets the "\\?\" form, which has no such limit.
std::wstring WidePath(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
    const bool drivePath = wide.size() > 2 && wide[1] == L':' && (wide[2] == L'\\' || wide[2] == L'/');
    if (drivePath && wide.size() >= MAX_PATH) {
        std::replace(wide.begin(), wide.end(), L'/', L'\\');
        wide.insert(0, L"\\\\?\\");
    }
    return wide;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// At most 1 GiB per call: a DWORD count, and what the POSIX side does too.
DWORD Piece(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30)); }

// The temporary file that Ctrl-C, Ctrl-Break or closing the console must
// remove. Windows runs the handler on a thread of its own; the name is set
// before the flag that lets the handler see it.
std::wstring pendingName;
std::atomic<bool> pendingArmed{false};
bool handlerInstalled = false;

BOOL WINAPI RemovePendingOnInterrupt(DWORD /*event*/) {
    // The file is still open for writing; it was created shareable for
    // deleting, so it goes when the process ends, which the next handler
    // (by default ExitProcess) sees to.
    if (pendingArmed.load()) ::DeleteFileW(pendingName.c_str());
    return FALSE;
}

class WindowsOps final : public FileOps {
public:
    // Windows has no permission bits to give: a new file gets the folder's
    // inherited security, as every file that Explorer creates does.
    int createNew(const std::string& path, unsigned /*mode*/) override {
        const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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

    // On a handle opened for plain writes this also moves the file position.
    long writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32U);
        DWORD written = 0;
        if (!::WriteFile(HandleOf(fd), data, Piece(size), &written, &at)) return Failed();
        return static_cast<long>(written);
    }

    int flush(int fd) override { return ::FlushFileBuffers(HandleOf(fd)) ? 0 : Failed(); }
    // Windows has no call that starts the writeback of a range without
    // waiting for it; the flush at the end does all of it.
    void startWriteback(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) override {}

    int close(int fd) override { return ::_close(fd); }

    // ReplaceFileW keeps the replaced file's attributes, security and
    // creation time, which a plain move would lose; it needs an existing
    // target, so a new name (or a target removed meanwhile) takes a move that
    // reaches the disk before it returns.
    int rename(const std::string& from, const std::string& to) override {
        const std::wstring source = WidePath(from);
        const std::wstring target = WidePath(to);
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

    int remove(const std::string& path) override { return ::DeleteFileW(WidePath(path).c_str()) ? 0 : Failed(); }

    // A symbolic link (or junction) is followed to the file at its end, as
    // Windows itself resolves it.
    int resolveLinks(const std::string& path, std::string& resolved) override {
        resolved = path;
        const std::wstring wide = WidePath(path);
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return 0;
        const HANDLE file = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : Failed();
        std::wstring final(32768, L'\0');
        const DWORD length =
            ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        if (length == 0 || length >= final.size()) {
            errno = ErrnoFromWin32(error);
            return -1;
        }
        final.resize(length);
        if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() < MAX_PATH + 4) final.erase(0, 4);
        resolved = Utf8FromWide(final);
        return 0;
    }

    // What Windows keeps of a file besides its security (which ReplaceFileW
    // carries over) are its attributes. Read-only is left out: the replace
    // is refused for a read-only file anyway, as Explorer refuses it.
    int copyOwnerAndPermissions(const std::string& existing, int fd) override {
        const DWORD attributes = ::GetFileAttributesW(WidePath(existing).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : Failed();
        constexpr DWORD kKept =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        FILE_BASIC_INFO basic{};  // zero times: leave them as they are
        basic.FileAttributes = (attributes & kKept) != 0 ? attributes & kKept : FILE_ATTRIBUTE_NORMAL;
        return ::SetFileInformationByHandle(HandleOf(fd), FileBasicInfo, &basic, sizeof basic) ? 0 : Failed();
    }

    // Nothing to do: a folder cannot be flushed on its own on Windows, and
    // its change is already on the disk: the move waits for it
    // (MOVEFILE_WRITE_THROUGH) and NTFS journals the replace.
    int flushFolder(const std::string& /*file*/) override { return 0; }

    void removeOnInterrupt(const std::string& path) override {
        pendingArmed.store(false);
        if (path.empty()) return;
        pendingName = WidePath(path);
        if (!handlerInstalled) handlerInstalled = ::SetConsoleCtrlHandler(RemovePendingOnInterrupt, TRUE) != 0;
        pendingArmed.store(true);
    }
};

TrackError NotRegular() { return TrackError{TrackErrorCode::CannotRead, "", -1, -1, "not a regular file"}; }

}  // namespace

FileOps& SystemFileOps() {
    static WindowsOps ops;
    return ops;
}

TrackResult InputFile::open(const std::string& path) {
    close();
    const std::wstring wide = WidePath(path);
    // A folder cannot be opened as a file; a device or a pipe could block.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {NotRegular()};
    const HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {SystemError(TrackErrorCode::CannotRead, "cannot open the file", ErrnoFromWin32(::GetLastError()))};
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        close();
        return {NotRegular()};
    }
    LARGE_INTEGER fileSize{};
    if (!::GetFileSizeEx(file, &fileSize)) {
        const int err = ErrnoFromWin32(::GetLastError());
        close();
        return {SystemError(TrackErrorCode::CannotRead, "cannot read the file", err)};
    }
    size_ = static_cast<std::uint64_t>(fileSize.QuadPart);
    return {};
}

long long InputFile::read(std::uint8_t* to, std::size_t n) {
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), to, Piece(n), &got, nullptr)) return Failed();
    return static_cast<long long>(got);
}

void InputFile::close() {
    if (handle_ == -1) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

}  // namespace vk
