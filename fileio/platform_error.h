// A refusal of the file system as the platform reported it: its own code and
// words, and what kind of refusal it is, in terms that every platform shares,
// so that the logic above the file system seam can tell the user what
// happened without knowing whose codes they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vk {

enum class FileErrorKind {
    NotFound,       // the file does not exist
    FolderMissing,  // a folder on the way to it does not exist
    Exists,         // a file that was to be new is there already
    AccessDenied,   // the user may not do this to the file or its folder
    ReadOnlyFile,   // the file is marked read-only
    ReadOnlyDisk,   // the disk or file system takes no writes
    InUse,          // another program holds the file
    DiskFull,       // no room left, or the user's quota is used up
    TooLarge,       // the file would pass the largest size this system allows
    NameTooLong,    // the name or the whole path is too long
    IsFolder,       // a folder stands where a file was expected
    NotAFile,       // a device, a pipe or the like stands where a file was expected
    Changed,        // the file was written to while it was being read
    Other,
};

struct PlatformError {
    std::int64_t code = 0;  // errno on POSIX, GetLastError() on Windows; 0 when no call failed
    std::string text;       // the system's own words for it (strerror, FormatMessageW), or empty
    FileErrorKind kind = FileErrorKind::Other;
};

// The outcome of one operation on the file system: nothing when it worked,
// the platform's error when it did not.
using FileFailure = std::optional<PlatformError>;

// The platform's error for `code`: an errno value on POSIX, a Win32 error
// code on Windows, with the system's text and its kind. Tests inject
// failures with it.
PlatformError PlatformErrorFromCode(std::int64_t code);

// How a user lets a read-only file be changed, in the words of the
// platform's own tools, e.g. "clear its Read-only attribute (in its
// Properties)".
std::string HowToMakeWritable();

}  // namespace vk
