// The batch's system facts on Linux and other POSIX systems.
#include "cli/batch_system.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vk {

std::optional<std::uint64_t> AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(13));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes) return kilobytes * 1024;
    }
    return std::nullopt;
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

std::string NameComparisonKey(const std::string& path) { return path; }

}  // namespace vk
