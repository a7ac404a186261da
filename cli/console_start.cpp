// What a double-clicked `strutwise` shows before it waits for a key.
#include "cli/console_start.h"

#include <sstream>

#include "cli/command_line.h"

namespace vk {

bool StartedByDoubleClick(bool noArguments, bool aloneOnOwnConsole) { return noArguments && aloneOnOwnConsole; }

void WriteDoubleClickHelp(std::ostream& out) {
    const char* const help[] = {"strutwise", "--help"};
    std::ostringstream ignored;  // --help writes nothing to err
    RunCommandLine(2, help, out, ignored);
    out << "\nThis is a command-line program: run it from a Command Prompt or PowerShell.\n"
        << "Press any key to close this window.";
}

}  // namespace vk
