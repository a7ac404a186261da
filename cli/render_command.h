// `strutwise render IN -o OUT.svg [--view iso|top|front|side]`, and the
// picture that `strutwise optimize --picture` writes of what it changed.
#pragma once

#include <ostream>
#include <string>

#include "render/projection.h"
#include "render/support_picture.h"

namespace vk {

struct RenderArgs {
    std::string input;
    std::string output;
    View view = View::Iso;
};

// Exit 0 with "Wrote NAME (N bytes)" and any notes on `out`; 1 when the load
// or the write failed (message on `err`).
int RunRender(const RenderArgs& args, std::ostream& out, std::ostream& err);

// The name shown in a picture's title: the file name without its folders.
std::string PictureTitleName(const std::string& trackName);

// Writes `picture` to the file `name` exactly as named, replacing it only once
// the new file is safely on disk. Reports "Wrote NAME (N bytes)" and the notes
// on `out`; on failure writes "Error Saving Picture!" with the reason to `err`
// and returns false.
bool SavePictureForCommand(const Picture& picture, const std::string& name, std::ostream& out, std::ostream& err);

}  // namespace vk
