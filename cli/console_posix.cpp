// Arguments and console on POSIX systems: bytes in, bytes out.
#include "cli/console.h"

namespace vk {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

void PrepareConsole() {}

}  // namespace vk
