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

// Every byte in hex, printable ones too, "54 C4 43 4B": for bytes that a
// reader compares with a hex view of the file.
std::string HexBytes(std::string_view bytes);

// A file or folder name (UTF-8) as messages, notes and boxes show it: every
// character as it is (Bahnhöfe 東京.vktrack), but control characters (a
// newline, an escape, C1 controls) and bytes that are not UTF-8 as \xNN, so
// that a name cannot break a line or drive the terminal.
std::string PrintableName(std::string_view name);

}  // namespace vk
