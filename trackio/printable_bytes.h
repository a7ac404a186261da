// Bytes from a file (tags, magics, names) shown so that an odd byte cannot
// garble a message or a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vk {

enum class HexDigits { Upper, Lower };

// Printable ASCII as it is; every other byte, and every byte listed in
// `escaped`, as \xNN.
std::string PrintableBytes(std::string_view bytes, std::string_view escaped = "", HexDigits digits = HexDigits::Upper);

}  // namespace vk
