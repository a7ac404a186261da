// `strutwise resave IN -o OUT`: load a track and save it again, exactly as the
// window's Load Track and Save Track would.
#pragma once

#include <ostream>
#include <string>

namespace vk {

struct ResaveArgs {
    std::string input;
    std::string output;  // ".vktrack" is appended when it does not end in it
};

// Exit 0 when saved, 1 when the load or the save failed (message on `err`,
// the output file then untouched).
int RunResave(const ResaveArgs& args, std::ostream& out, std::ostream& err);

}  // namespace vk
