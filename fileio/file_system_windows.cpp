// The file system seam over Win32 calls: every system call that trackio makes
// on Windows is in this file, the handling of Ctrl-C during a save included.
//
// Names are UTF-8 inside the program and UTF-16 at the API, so that any name
// the user can type works, not only those of the ANSI code page. Files are
// always opened as binary handles: nothing rewrites line ends. A descriptor
// of FileOps is a C runtime one wrapped around the handle. A failure carries
// the Win32 error code and Windows's own text for it (FormatMessageW), never
// an errno.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <csignal>
#include <mutex>
#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "fileio/watched_files.h"
#include "text/wide_text.h"

namespace vk {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

FileErrorKind KindOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return FileErrorKind::NotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return FileErrorKind::FolderMissing;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return FileErrorKind::Exists;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD: return FileErrorKind::AccessDenied;
        case ERROR_WRITE_PROTECT: return FileErrorKind::ReadOnlyDisk;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
        case ERROR_UNABLE_TO_REMOVE_REPLACED: return FileErrorKind::InUse;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kDiskQuotaExceeded: return FileErrorKind::DiskFull;
        case ERROR_FILE_TOO_LARGE: return FileErrorKind::TooLarge;
        case ERROR_FILENAME_EXCED_RANGE: return FileErrorKind::NameTooLong;
        default: return FileErrorKind::Other;
    }
}

// Windows's own text for `error`, in the user's language, without the line
// break that ends it.
std::string SystemText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text.empty() ? "error " + std::to_string(error) : Utf8FromWide(text);
}

// The failure of the call that has just failed.
FileFailure Failed() { return PlatformErrorFromCode(::GetLastError()); }

// Windows's error `error` told as the kind `kind`: a refusal that we decide
// on ourselves, in the words Windows uses for it.
PlatformError RefusedAs(DWORD error, FileErrorKind kind) {
    PlatformError refused = PlatformErrorFromCode(error);
    refused.kind = kind;
    return refused;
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

// The temporary files that Ctrl-C, Ctrl-Break or closing the console must
// remove. Windows runs the handler on a thread of its own.
WatchedFiles<wchar_t> watched;
std::once_flag handlerInstalled;

// While a new file replaces its target, an interruption waits for the
// replace to end: done, the save stands and the interruption is dropped.
std::atomic<bool> replaced{false};
// While an InterruptionCatch lives: the process goes on after an interruption.
std::atomic<bool> catching{false};
std::atomic<int> caughtSignal{0};

void RemoveWatched() {
    // A file still open for writing was created shareable for deleting: it
    // goes when its last handle closes.
    watched.removeAll([](const wchar_t* name) { ::DeleteFileW(name); });
}

BOOL WINAPI RemovePendingOnInterrupt(DWORD event) {
    if (catching.load()) {
        caughtSignal.store(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
        RemoveWatched();
        return TRUE;
    }
    if (watched.anyHeld()) {
        while (watched.anyHeld()) ::Sleep(1);
        if (replaced.load()) return TRUE;
    }
    // The next handler (by default ExitProcess) ends the process.
    RemoveWatched();
    return FALSE;
}

void InstallHandler() {
    std::call_once(handlerInstalled, [] { ::SetConsoleCtrlHandler(RemovePendingOnInterrupt, TRUE); });
}

// Once an interruption is caught, no file is read, made or written any more.
FileFailure RefusedIfInterrupted() {
    if (caughtSignal.load() == 0) return {};
    return PlatformErrorFromCode(ERROR_OPERATION_ABORTED);
}

// Whether the last part of `path` is one of the names that Windows keeps for
// its devices in every folder (CON, NUL, COM1, LPT1, ...), in any case and
// with any extension: a save to "nul.vktrack" would go to the device.
bool IsDeviceName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/:");
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 6> kNames{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(kNames.begin(), kNames.end(), stem) != kNames.end()) return true;
    const bool numbered = stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0);
    return numbered && stem[3] >= '0' && stem[3] <= '9';
}

// The outcome of a call that says whether it worked, as FileOps gives it.
FileFailure Outcome(BOOL done) { return done ? FileFailure{} : Failed(); }

class WindowsOps final : public FileOps {
public:
    // Windows has no permission bits to give: a new file gets the folder's
    // inherited security, as every file that Explorer creates does.
    FileFailure createNew(const std::string& path, unsigned /*mode*/, int& fd) override {
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return Failed();
        fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(file);
            ::DeleteFileW(WidePath(path).c_str());
            return PlatformErrorFromCode(ERROR_TOO_MANY_OPEN_FILES);
        }
        return {};
    }

    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        DWORD count = 0;
        if (!::WriteFile(HandleOf(fd), data, Piece(size), &count, nullptr)) return Failed();
        written = count;
        return {};
    }

    // On a handle opened for plain writes this also moves the file position.
    FileFailure writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size,
                        std::size_t& written) override {
        OVERLAPPED at{};
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32U);
        DWORD count = 0;
        if (!::WriteFile(HandleOf(fd), data, Piece(size), &count, &at)) return Failed();
        written = count;
        return {};
    }

    FileFailure flush(int fd) override { return Outcome(::FlushFileBuffers(HandleOf(fd))); }
    // Windows has no call that starts the writeback of a range without
    // waiting for it; the flush at the end does all of it.
    void startWriteback(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) override {}

    // The C runtime closes the handle with CloseHandle, whose error it leaves.
    FileFailure close(int fd) override { return ::_close(fd) != 0 ? Failed() : FileFailure{}; }

    // ReplaceFileW keeps the replaced file's attributes, security and
    // creation time, which a plain move would lose; it needs an existing
    // target, so a new name (or a target removed meanwhile) takes a move that
    // reaches the disk before it returns.
    FileFailure rename(const std::string& from, const std::string& to) override {
        if (FileFailure refused = RefusedIfInterrupted()) return refused;
        const std::wstring source = WidePath(from);
        const std::wstring target = WidePath(to);
        const DWORD existing = ::GetFileAttributesW(target.c_str());
        if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // A folder is never replaced, whatever a move would allow.
            return RefusedAs(ERROR_ACCESS_DENIED, FileErrorKind::IsFolder);
        }
        if (existing != INVALID_FILE_ATTRIBUTES) {
            if (::ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                               nullptr)) {
                return {};
            }
            const DWORD error = ::GetLastError();
            if (error == ERROR_ACCESS_DENIED && (existing & FILE_ATTRIBUTE_READONLY) != 0) {
                return RefusedAs(error, FileErrorKind::ReadOnlyFile);
            }
            if (error != ERROR_FILE_NOT_FOUND) return PlatformErrorFromCode(error);
        }
        return Outcome(
            ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    }

    FileFailure remove(const std::string& path) override { return Outcome(::DeleteFileW(WidePath(path).c_str())); }

    // A symbolic link (or junction) is followed to the file at its end, as
    // Windows itself resolves it.
    FileFailure resolveLinks(const std::string& path, std::string& resolved) override {
        resolved = path;
        const std::wstring wide = WidePath(path);
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {};
        const HANDLE file = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? FileFailure{} : Failed();
        std::wstring final(32768, L'\0');
        const DWORD length =
            ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        if (length == 0 || length >= final.size()) return PlatformErrorFromCode(error);
        final.resize(length);
        if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() < MAX_PATH + 4) final.erase(0, 4);
        resolved = Utf8FromWide(final);
        return {};
    }

    // The read-only attribute, which Explorer too respects, and a folder of
    // the name. A file or folder that is not there yet is for later steps.
    FileFailure checkReplaceable(const std::string& existing) override {
        if (IsDeviceName(existing)) return PlatformError{0, "", FileErrorKind::NotAFile};
        const DWORD attributes = ::GetFileAttributesW(WidePath(existing).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
            return PlatformErrorFromCode(error);
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return RefusedAs(ERROR_ACCESS_DENIED, FileErrorKind::IsFolder);
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return RefusedAs(ERROR_ACCESS_DENIED, FileErrorKind::ReadOnlyFile);
        }
        return {};
    }

    // What Windows keeps of a file besides its security (which ReplaceFileW
    // carries over) are its attributes. Read-only is left out: a read-only
    // file is not replaced at all.
    FileFailure copyOwnerAndPermissions(const std::string& existing, int fd) override {
        const DWORD attributes = ::GetFileAttributesW(WidePath(existing).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return ::GetLastError() == ERROR_FILE_NOT_FOUND ? FileFailure{} : Failed();
        }
        constexpr DWORD kKept =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        FILE_BASIC_INFO basic{};  // zero times: leave them as they are
        basic.FileAttributes = (attributes & kKept) != 0 ? attributes & kKept : FILE_ATTRIBUTE_NORMAL;
        return Outcome(::SetFileInformationByHandle(HandleOf(fd), FileBasicInfo, &basic, sizeof basic));
    }

    // Nothing to do: a folder cannot be flushed on its own on Windows, and
    // its change is already on the disk: the move waits for it
    // (MOVEFILE_WRITE_THROUGH) and NTFS journals the replace.
    FileFailure flushFolder(const std::string& /*file*/) override { return {}; }

    void removeOnInterrupt(const std::string& path) override {
        InstallHandler();
        static_cast<void>(watched.watch(WidePath(path)));
    }

    void stopRemovingOnInterrupt(const std::string& path) override {
        if (watched.forget(WidePath(path))) replaced.store(true);
    }

    void holdInterruptions(const std::string& path, bool hold) override {
        if (hold) replaced.store(false);
        static_cast<void>(watched.hold(WidePath(path), hold));
    }
};

}  // namespace

PlatformError PlatformErrorFromCode(std::int64_t code) {
    const auto error = static_cast<DWORD>(code);
    return {code, SystemText(error), KindOf(error)};
}

std::string HowToMakeWritable() { return "clear its Read-only attribute (in its Properties)"; }

FileOps& SystemFileOps() {
    static WindowsOps ops;
    return ops;
}

InterruptionCatch::InterruptionCatch() {
    caughtSignal.store(0);
    InstallHandler();
    catching.store(true);
}

InterruptionCatch::~InterruptionCatch() {
    catching.store(false);
    caughtSignal.store(0);
}

int InterruptionCatch::caught() { return caughtSignal.load(); }

FileFailure InputFile::open(const std::string& path) {
    close();
    const std::wstring wide = WidePath(path);
    // A folder cannot be opened as a file; a device or a pipe could block.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return PlatformError{0, "", FileErrorKind::IsFolder};
    }
    // Without write sharing: no program can write the file while it is
    // read, and one that holds it open for writing makes the open fail as
    // in use. Deleting or renaming it over stays allowed, as that leaves
    // these bytes as they are.
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed();
    handle_ = reinterpret_cast<std::intptr_t>(file);
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        close();
        return PlatformError{0, "", FileErrorKind::NotAFile};
    }
    if (FileFailure failed = takeStamp(opened_)) {
        close();
        return failed;
    }
    size_ = opened_.size;
    return {};
}

// Asks only for what the handle knows of the file; the position that the
// reads go on from is left where it is.
FileFailure InputFile::takeStamp(Stamp& stamp) const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle_), &info)) return Failed();
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                               info.ftLastWriteTime.dwLowDateTime);
    stamp.changed = 0;
    return {};
}

FileFailure InputFile::read(std::uint8_t* to, std::size_t n, std::size_t& got) {
    if (FileFailure refused = RefusedIfInterrupted()) return refused;
    DWORD count = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), to, Piece(n), &count, nullptr)) return Failed();
    got = count;
    return {};
}

void InputFile::close() {
    if (handle_ == -1) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

}  // namespace vk
