// Conversions with the system's own MultiByteToWideChar and WideCharToMultiByte,
// which also carry embedded zero characters (the dialogs' filter lists).
#include "dialogs/win32_wide_text.h"

#include <windows.h>

#include <climits>

namespace vk {

std::wstring WideFromUtf8(std::string_view text) {
    // Our texts are file names, titles and messages; none comes near INT_MAX.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX / 3) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
}

}  // namespace vk
