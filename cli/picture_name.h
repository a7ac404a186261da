// The rule that keeps a picture from ever replacing a track: checked before a
// command does any work, so that a mistyped name costs nothing.
#pragma once

#include <string>
#include <vector>

namespace vk {

// Why the picture `picture` must not be written, as a usage message, or empty
// when it may: its name ends in ".vktrack" (in any case), or it names one of
// `tracks` (the command's input and output track files) after following
// links, or is the same file under another name.
std::string PictureNameProblem(const std::string& picture, const std::vector<std::string>& tracks);

}  // namespace vk
