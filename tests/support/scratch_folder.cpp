// The folder's name: the process, a count within it and the clock. Its
// removal is best effort and in one pass.
#include "tests/support/scratch_folder.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <vector>

#include "fileio/utf8_path.h"
#include "tests/support/child_process.h"

namespace vk::test {
namespace {

// A child's output file that the system still holds (wine closes an ended
// child's handles late) may outlast the test; std::filesystem::remove_all of
// mingw's library spins for ever on such a file instead of giving up.
void RemoveTree(const std::filesystem::path& folder) {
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

}  // namespace

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = std::filesystem::temp_directory_path() / ("vk-test-" + std::to_string(CurrentProcessId()) + "-" +
                                                        std::to_string(counter++) + "-" + std::to_string(stamp));
    std::filesystem::create_directories(folder_);
}

ScratchFolder::~ScratchFolder() { RemoveTree(folder_); }

std::string ScratchFolder::file(const std::string& utf8Name) const {
    return utf8Name.empty() ? Utf8FromPath(folder_) : Utf8FromPath(folder_ / PathFromUtf8(utf8Name));
}

}  // namespace vk::test
