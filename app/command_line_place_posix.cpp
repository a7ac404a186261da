// The running program's folder from /proc/self/exe; commands go into a terminal.
#include "app/command_line_place.h"

#include <filesystem>
#include <system_error>

#include "fileio/utf8_path.h"

namespace vk {

CommandLinePlace CommandLineBesideThisProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return {error ? std::string() : Utf8FromPath(program.parent_path()), "strutwise", "vk-strutwise", "a terminal"};
}

}  // namespace vk
