/*
 * Makes a folder with a unique name below the system's temporary directory when constructed and
 * hands it to RemoveTree when destroyed. Names are converted through char8_t, so std::filesystem
 * reads them as UTF-8 and not in the system's code page.
 */
#include "tests/app/temp_folder.h"

#include <atomic>
#include <chrono>

#include "tests/support/remove_tree.h"

namespace vk::test {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock stamp tells runs apart, the counter folders made within one tick.
    folder_ = std::filesystem::temp_directory_path() /
              ("vk-app-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder_);
}

TempFolder::~TempFolder() { RemoveTree(folder_); }

std::string TempFolder::Path(const std::string& utf8Name) const {
    const std::u8string name = (folder_ / FromUtf8(utf8Name)).u8string();
    return {name.begin(), name.end()};
}

std::filesystem::path TempFolder::FromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace vk::test
