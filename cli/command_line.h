// The whole `strutwise` command line: parses the arguments, runs the chosen
// command and returns the process exit code. Help and version go to `out`;
// usage errors, load and save failures and notes on slow steps go to `err`.
#pragma once

#include <ostream>

namespace vk {

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vk
