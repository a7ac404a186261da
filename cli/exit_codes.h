// The exit codes of every `strutwise` command.
#pragma once

namespace vk {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitTrackFailure = 1;  // a track could not be loaded, generated or saved
inline constexpr int kExitUsage = 2;         // the command line itself was wrong

}  // namespace vk
