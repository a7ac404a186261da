// Where the command line `strutwise` that comes with the window lies, and in
// which of the system's programs a user types it. One file per platform.
#pragma once

#include <string>

namespace vk {

struct CommandLinePlace {
    std::string folder;         // UTF-8, of the running window program; empty when the system does not tell
    std::string program;        // the command line's file name: "strutwise.exe" or "strutwise"
    std::string windowProgram;  // the window's own: "vk-strutwise.exe" or "vk-strutwise"
    std::string console;        // where commands are typed, in the system's own words
};

// The command line is installed beside the window program, so its folder is
// the running program's folder.
CommandLinePlace CommandLineBesideThisProgram();

}  // namespace vk
