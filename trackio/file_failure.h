// What a refusal of the file system means to a user: for each step of a load
// or a save that can fail, the sentence that says what happened in the user's
// terms and what they can do about it. The platform's error rides along in
// the TrackError, so that its own words can follow the sentence.
#pragma once

#include <string>

#include "trackio/platform_error.h"
#include "trackio/track_error.h"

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

// The error of a failed step: CannotRead for the steps of a load (NoSuchFile
// when the file or its folder is missing), CannotWrite for those of a save.
// Its detail is the sentence without the file's name, e.g. "the folder
// /home/ann/NoSuchFolder does not exist" or "the disk is full"; `error` rides
// along as `system`. `path` is the file that the step was about: a missing
// folder is looked for on its way, and a folder named in the sentence is its
// folder.
TrackError FileStepError(FileStep step, const PlatformError& error, const std::string& path = "");

}  // namespace vk
