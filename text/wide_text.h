// Conversions between the UTF-8 that the program keeps its texts and file
// names in and the UTF-16 of the Windows API. Windows builds only.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// Invalid sequences become U+FFFD, as Windows itself converts them.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace vk
