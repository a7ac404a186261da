// Texts between the program and the Windows API: UTF-8 inside the program,
// UTF-16 at every wide ("W") call.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// Ill-formed UTF-8 becomes U+FFFD rather than failing: a name that the user
// sees is better shown a little wrong than not at all.
std::wstring WideFromUtf8(std::string_view text);

// An unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace vk
