// The one escaper for bytes shown to a user.
#include "trackio/printable_bytes.h"

#include <cstddef>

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

namespace {

// The length of the UTF-8 sequence that starts `rest`, or 0 when it is not
// one: a lead byte with its continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
std::size_t Utf8Length(std::string_view rest) {
    const auto at = [&rest](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned int low = 0x80;
    unsigned int high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (rest.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    // U+0080 to U+009F are control characters too.
    if (lead == 0xC2 && at(1) <= 0x9F) return 0;
    return length;
}

}  // namespace

std::string PrintableName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto u = static_cast<unsigned char>(name[i]);
        if (u >= 0x20 && u < 0x7F) {
            out += name[i++];
            continue;
        }
        const std::size_t length = u >= 0x80 ? Utf8Length(name.substr(i)) : 0;
        if (length == 0) {
            out += PrintableBytes(name.substr(i, 1));
            ++i;
            continue;
        }
        out.append(name.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace vk
