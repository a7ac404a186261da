// Texts from a file or the command line made fit for JSON.
#include "cli/json_text.h"

#include <cstddef>
#include <cstdint>

#include "text/utf8.h"

namespace vk {

std::string JsonText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = Utf8SequenceLength(bytes, i); n != 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            // The code point of the same value, U+0080 … U+00FF, in two bytes.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    return out;
}

}  // namespace vk
