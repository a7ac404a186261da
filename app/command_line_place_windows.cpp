// The running program's folder from GetModuleFileNameW; commands go into a
// Command Prompt.
#include "app/command_line_place.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "text/wide_text.h"

namespace vk {
namespace {

// The full name of the running .exe, or empty if Windows does not give it.
std::wstring ProgramFileName() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {  // otherwise the name was cut to fit
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace

CommandLinePlace CommandLineBesideThisProgram() {
    const std::wstring program = ProgramFileName();
    const std::wstring folder =
        program.empty() ? std::wstring() : std::filesystem::path(program).parent_path().wstring();
    return {Utf8FromWide(folder), "strutwise.exe", "vk-strutwise.exe", "a Command Prompt"};
}

}  // namespace vk
