// The one escaper for bytes shown to a user.
#include "trackio/printable_bytes.h"

namespace vk {

std::string PrintableBytes(std::string_view bytes, std::string_view escaped, HexDigits digits) {
    const char* hex = digits == HexDigits::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && escaped.find(c) == std::string_view::npos) {
            out += c;
        } else {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

}  // namespace vk
