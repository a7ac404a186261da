// File names are kept in UTF-8 throughout the program. A std::filesystem::path
// made from a plain std::string would read it in the system's ANSI code page
// on Windows; one made from UTF-8 text names the same file everywhere.
#pragma once

#include <filesystem>
#include <string>

namespace vk {

inline std::filesystem::path PathFromUtf8(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace vk
