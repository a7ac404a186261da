// The platform's own codes for the refusals that tests inject through the file
// system seam: errno values on POSIX, Win32 error codes on Windows, each the
// one that the system gives for that refusal.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

#include <cstdint>

namespace vk::test {

struct PlatformCodes {
    std::int64_t accessDenied;
    std::int64_t fileNotFound;
    std::int64_t folderNotFound;  // for a file made in a folder that is not there
    std::int64_t diskFull;
    std::int64_t nameTooLong;
    std::int64_t readOnlyDisk;
    std::int64_t inUse;
    std::int64_t ioError;
    std::int64_t tooManyLinks;
    std::int64_t fileTooLarge;   // past the largest file the system allows
    std::int64_t quotaExceeded;  // the user's share of the disk is used up
};

#ifdef _WIN32
// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
inline constexpr std::int64_t kDiskQuotaExceeded = 1295;
inline constexpr PlatformCodes kCodes{
    ERROR_ACCESS_DENIED,         ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,    ERROR_DISK_FULL,
    ERROR_FILENAME_EXCED_RANGE,  ERROR_WRITE_PROTECT,  ERROR_SHARING_VIOLATION, ERROR_IO_DEVICE,
    ERROR_CANT_RESOLVE_FILENAME, ERROR_FILE_TOO_LARGE, kDiskQuotaExceeded};
#else
inline constexpr PlatformCodes kCodes{EACCES,  ENOENT, ENOENT, ENOSPC, ENAMETOOLONG, EROFS,
                                      ETXTBSY, EIO,    ELOOP,  EFBIG,  EDQUOT};
#endif

}  // namespace vk::test
