// Arguments and console on POSIX systems: bytes in, bytes out.
#include "cli/console.h"

#include <cstdio>

namespace vk {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

void PrepareConsole() {}

bool AloneOnOwnConsole() { return false; }

void WaitForKeyPress() {
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}

}  // namespace vk
