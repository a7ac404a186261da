// Small helpers for the hand-written JSON and tables of `strutwise info`.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// `bytes` as a JSON string literal, quotes included. Well-formed UTF-8 is kept
// as it is; every other byte (a track text is one byte per character in the
// system's single-byte code page) becomes the code point of the same value,
// written as \u00XX, so the result is always valid JSON.
std::string JsonString(std::string_view bytes);

// `bytes` for a plain-text table: printable ASCII as it is, every other byte
// as \xNN, so an odd chunk tag cannot garble the terminal.
std::string PrintableText(std::string_view bytes);

}  // namespace vk
