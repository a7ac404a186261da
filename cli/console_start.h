// A start of `strutwise` by a double-click in Explorer: Windows makes a
// console for the program and closes it the moment the program ends, so a
// plain usage error would flash by unread. Such a start explains itself and
// waits for a key instead. Plain C++, so that tests drive it on every system.
#pragma once

#include <ostream>

namespace vk {

// True for a start with no arguments by a process that is alone on its own
// console and reads its input from it (see AloneOnOwnConsole in
// cli/console.h): what a double-click gives. A shell, a pipe or a script
// that starts `strutwise` without arguments gets the usage error as before.
bool StartedByDoubleClick(bool noArguments, bool aloneOnOwnConsole);

// The help of `strutwise --help`, the note that this is a command-line
// program and the prompt to press a key, for a start by a double-click.
void WriteDoubleClickHelp(std::ostream& out);

}  // namespace vk
