// The batch's system facts on Windows.
#include "cli/batch_system.h"

#include <windows.h>

#include "text/wide_text.h"

namespace vk {

std::optional<std::uint64_t> AvailableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
    return static_cast<std::uint64_t>(status.ullAvailPhys);
}

bool ErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Windows compares names as its file systems do: letters of every script in
// one case, by the system's own table.
std::string NameComparisonKey(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
    if (!wide.empty()) ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8FromWide(wide);
}

}  // namespace vk
