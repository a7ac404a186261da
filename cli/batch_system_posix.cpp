// The batch's system facts on Linux and other POSIX systems.
#include "cli/batch_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vk {

// Asks the kernel for the memory, the terminal and a file's identity. When the memory figure
// cannot be read, the answer is empty and the batch then chooses its jobs without regard to
// memory.
std::optional<std::uint64_t> AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // 13 is the length of "MemAvailable:"; the figure after it counts units of 1024 bytes.
        std::istringstream fields(line.substr(13));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes) return kilobytes * 1024;
    }
    return std::nullopt;
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

std::optional<std::string> FileIdentity(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link and its target get the same identity.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string NameComparisonKey(const std::string& path) { return path; }

}  // namespace vk
