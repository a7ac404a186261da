// File names are kept in UTF-8 throughout the program. A std::filesystem::path
// made from a plain std::string, or turned back into one with string(), would
// go through the system's ANSI code page on Windows; these conversions keep
// UTF-8 and name the same file everywhere.
#pragma once

#include <filesystem>
#include <string>

namespace vk {

inline std::filesystem::path PathFromUtf8(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace vk
