// What a step of the file module tells its caller: which step failed, on
// which file, and the platform's own error; or that all went well, with the
// warnings of a write that did happen. The format above turns it into the
// user's terms (trackio/file_failure.h).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fileio/platform_error.h"

namespace vk {

// The steps of a load or a save at which the file system can refuse.
enum class FileStep {
    Open,             // opening the file of a load
    Read,             // reading it
    FollowLink,       // following the links from the name of a save to its file
    CheckTarget,      // looking whether the file that a save replaces may be replaced
    CreateBeside,     // creating the new file beside it
    GivePermissions,  // giving the new file the permissions of the one it replaces
    Write,            // writing the new file
    Flush,            // flushing it to the disk and closing it
    Replace,          // renaming it over the file it replaces
};

struct FileError {
    FileStep step = FileStep::Open;
    PlatformError error;
    std::string path;  // the file that the step was about, or empty
};

struct [[nodiscard]] FileResult {
    FileResult() = default;
    FileResult(FileError failure) : error(std::move(failure)) {}  // NOLINT: a failure is a result

    std::optional<FileError> error;
    // Done, but not quite as it should be; or failed, and left something
    // behind that the user should know of.
    std::vector<std::string> warnings;

    [[nodiscard]] bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace vk
