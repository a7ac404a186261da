// The one escaper for bytes shown to a user.
#include "text/printable_bytes.h"

#include <cstddef>

#include "text/utf8.h"

namespace vk {

namespace {

void AppendHex(std::string& out, unsigned char byte, HexDigits digits) {
    const char* hex = digits == HexDigits::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out += hex[byte >> 4];
    out += hex[byte & 0x0F];
}

}  // namespace

std::string PrintableBytes(std::string_view bytes, std::string_view escaped, HexDigits digits) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && escaped.find(c) == std::string_view::npos) {
            out += c;
        } else {
            out += "\\x";
            AppendHex(out, u, digits);
        }
    }
    return out;
}

std::string HexBytes(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (!out.empty()) out += ' ';
        AppendHex(out, static_cast<unsigned char>(c), HexDigits::Upper);
    }
    return out;
}

namespace {

// The length of the character that starts name[at], or 0 when it is to be
// escaped: not UTF-8, or one of the C1 controls U+0080 to U+009F.
std::size_t PrintableLength(std::string_view name, std::size_t at) {
    const std::size_t length = Utf8SequenceLength(name, at);
    if (length == 2 && static_cast<unsigned char>(name[at]) == 0xC2 && static_cast<unsigned char>(name[at + 1]) <= 0x9F)
        return 0;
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
        const std::size_t length = u >= 0x80 ? PrintableLength(name, i) : 0;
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
