// What a refusal of the file system means to a user: for each step of a load
// or a save that can fail, the sentence that says what happened in the user's
// terms and what they can do about it. The platform's error rides along in
// the TrackError, so that its own words can follow the sentence.
#pragma once

#include <string>

#include "fileio/file_result.h"
#include "fileio/platform_error.h"
#include "trackio/track_error.h"

namespace vk {

// The error of a failed step: CannotRead for the steps of a load (NoSuchFile
// when the file or its folder is missing), CannotWrite for those of a save.
// Its detail is the sentence without the file's name, e.g. "the folder
// /home/ann/NoSuchFolder does not exist" or "the disk is full"; `error` rides
// along as `system`. `path` is the file that the step was about: a missing
// folder is looked for on its way, and a folder named in the sentence is its
// folder.
TrackError FileStepError(FileStep step, const PlatformError& error, const std::string& path = "");

// The outcome of the file module's step as the outcome of a load or a save:
// its failure through FileStepError, its warnings as they are.
TrackResult TrackResultFrom(const FileResult& done);

}  // namespace vk
