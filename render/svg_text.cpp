// Escaping character data and writing page coordinates for SVG.
#include "render/svg_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "text/utf8.h"

namespace vk {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the UTF-8 sequence at text[i] that XML allows, or 0: well-formed,
// and neither U+FFFE nor U+FFFF, which XML does not allow as characters.
std::size_t XmlSequenceLength(std::string_view text, std::size_t i) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 3 && (text.substr(i, 3) == "\xEF\xBF\xBE" || text.substr(i, 3) == "\xEF\xBF\xBF")) return 0;
    return length;
}

}  // namespace

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                ++i;
                continue;
            case '<':
                out += "&lt;";
                ++i;
                continue;
            case '>':
                out += "&gt;";
                ++i;
                continue;
            case '"':
                out += "&quot;";
                ++i;
                continue;
            case '\'':
                out += "&apos;";
                ++i;
                continue;
            default: break;
        }
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += kReplacement;  // tab and newline too: a title is one line
            ++i;
            continue;
        }
        const std::size_t length = XmlSequenceLength(text, i);
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

namespace {

// `value` in units of 1/`scale` (10 or 100), written as a decimal fraction
// without trailing zeros. Whole fractions as an integer are faster than
// formatting a double and free of "-0".
void AppendFixed(std::string& out, double value, int decimals) {
    const long long scale = decimals == 1 ? 10 : 100;
    const auto units = static_cast<long long>(std::llround(value * static_cast<double>(scale)));
    const long long whole = units / scale;
    long long fraction = units % scale;
    if (fraction < 0) fraction = -fraction;
    char buffer[32];
    char* end = buffer;
    if (units < 0 && whole == 0) *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, whole).ptr;
    if (fraction != 0) {
        *end++ = '.';
        for (long long digit = scale / 10; digit > 0 && fraction != 0; digit /= 10) {
            *end++ = static_cast<char>('0' + fraction / digit);
            fraction %= digit;
        }
    }
    out.append(buffer, end);
}

}  // namespace

void AppendCoordinate(std::string& out, double value) { AppendFixed(out, value, 1); }

void AppendLength(std::string& out, double value) { AppendFixed(out, value, 2); }

}  // namespace vk
