// Texts for the JSON of `strutwise info`, which must be valid UTF-8 whatever
// bytes a chunk tag or a file name holds.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// `bytes` as UTF-8 for a JSON string. Well-formed UTF-8 is kept as it is;
// every other byte (a track text is one byte per character in the system's
// single-byte code page) becomes the code point of the same value.
std::string JsonText(std::string_view bytes);

}  // namespace vk
