// On POSIX systems the shell expands wildcards before the program starts.
#include "cli/wildcards.h"

namespace vk {

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments) { return arguments; }

}  // namespace vk
