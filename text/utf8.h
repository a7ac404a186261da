// The one check of UTF-8 that every text shown or written by the program goes
// through: names in messages, JSON strings, SVG character data.
#pragma once

#include <cstddef>
#include <string_view>

namespace vk {

// The length of the well-formed UTF-8 sequence that starts at text[at]: 1 for
// ASCII, 2 to 4 for a lead byte with its continuation bytes, and 0 when the
// bytes there are not one (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, anything past U+10FFFF). `at` must lie
// inside `text`.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace vk
