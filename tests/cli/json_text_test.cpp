// Texts for the JSON of `strutwise info` and the escaping of odd bytes in its
// table: whatever bytes a chunk tag or a file name holds, the JSON stays valid
// and the table readable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli/json_text.h"
#include "text/printable_bytes.h"

namespace vk {
namespace {

TEST(JsonText, EveryByteReachesJsonAsTheCodePointItStandsFor) {
    const struct {
        std::string bytes;
        std::string json;  // the JSON string literal that carries the same text
    } cases[] = {
        {"", R"("")"},
        {"TRCK", R"("TRCK")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
        {std::string("a\0b\x01\x1f", 5), R"("a\u0000b\u0001\u001f")"},
        {"\x7f", R"("\u007f")"},
        // Well-formed UTF-8 (2 and 4 bytes) stays as it is.
        {"caf\xC3\xA9 \xF0\x9F\x8E\xA2", "\"caf\xC3\xA9 \xF0\x9F\x8E\xA2\""},
        // Single-byte code page text: each byte becomes its own code point.
        {"\xE9t\xE9", R"("\u00e9t\u00e9")"},
        // Not well-formed: a cut sequence, an overlong form, a surrogate, past U+10FFFF.
        {"\xC3", R"("\u00c3")"},
        {"\xE2\x82", R"("\u00e2\u0082")"},
        {"\xC0\xAF", R"("\u00c0\u00af")"},
        {"\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},
        {"\xF4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
    };
    for (const auto& c : cases) {
        const std::string dumped = nlohmann::json(JsonText(c.bytes)).dump();
        EXPECT_EQ(nlohmann::json::parse(dumped), nlohmann::json::parse(c.json)) << dumped;
    }
}

TEST(JsonText, TableShowsOddBytesAsHex) {
    EXPECT_EQ(PrintableBytes("TRCK", "\\", HexDigits::Lower), "TRCK");
    EXPECT_EQ(PrintableBytes(std::string("T\0\x01\xFF\\ ", 6), "\\", HexDigits::Lower), "T\\x00\\x01\\xff\\x5c ");
}

}  // namespace
}  // namespace vk
