// Removes a test's scratch folder, best effort and in one pass. A child's
// output file that the system still holds (wine closes an ended child's
// handles late) may outlast the test; std::filesystem::remove_all of mingw's
// library spins for ever on such a file instead of giving up.
#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

namespace vk::test {

inline void RemoveTree(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::directory_entry> entries;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    for (const auto& entry : entries) {
        std::error_code ignored;
        if (entry.is_directory(ignored)) RemoveTree(entry.path());
        std::filesystem::remove(entry.path(), ignored);
    }
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
}

}  // namespace vk::test
