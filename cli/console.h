// What differs between systems at the edge of the `strutwise` process: how
// its arguments arrive, how its output reaches the console, and whether the
// console is the program's own.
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

// True on Windows when this process is the only one on its console and its
// standard input is that console: Windows made the console for this program,
// as for a double-click in Explorer, and closes it when the program ends. A
// Command Prompt shares its console; a pipe or a file is not a console. Always
// false elsewhere, where a terminal outlives the programs run in it.
bool AloneOnOwnConsole();

// Waits until a key is pressed on the console (on POSIX systems, until a line
// is read from standard input).
void WaitForKeyPress();

}  // namespace vk
