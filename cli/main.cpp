// Entry point of `strutwise`: everything happens in RunCommandLine. Here only
// what concerns the process: output that could not be written fails the run,
// and a start by a double-click explains itself and waits for a key.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/console_start.h"
#include "cli/exit_codes.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A closed pipe then fails the write, which is reported below like a
    // full disk, instead of ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    vk::PrepareConsole();
    const std::vector<std::string> arguments = vk::CommandLineArguments(argc, argv);
    if (vk::StartedByDoubleClick(arguments.size() <= 1, vk::AloneOnOwnConsole())) {
        vk::WriteDoubleClickHelp(std::cout);
        std::cout.flush();
        vk::WaitForKeyPress();
        return vk::kExitSuccess;
    }
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    const int code = vk::RunCommandLine(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr);
    // std::cout writes through C's stdout, which holds the last of it; its
    // flush gives the reason when that fails.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int err = errno;
    if (flushed && !std::ferror(stdout) && std::cout.good()) {
        return code;
    }
    std::cerr << "strutwise: cannot write the output";
    if (err != 0) {
        std::cerr << ": " << std::strerror(err);
    }
    std::cerr << '\n';
    return code == vk::kExitSuccess ? vk::kExitTrackFailure : code;
}
