// What differs between systems at the edge of the `strutwise` process: how
// its arguments arrive and how its output reaches the console.
#pragma once

#include <string>
#include <vector>

namespace vk {

// The program's arguments in UTF-8, the program's name first. POSIX systems
// hand them over as bytes already; on Windows they are read as the UTF-16
// command line, so that names outside the ANSI code page survive.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes standard output and error carry UTF-8 bytes unchanged: on Windows the
// console shows UTF-8 and no "\n" is widened to "\r\n", so that redirected
// output is the same on every system. Nothing to do elsewhere.
void PrepareConsole();

}  // namespace vk
