// The UTF-8 check that names, JSON strings and SVG text share: what it takes
// as one character and what it turns away.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vk {
namespace {

TEST(Utf8SequenceLength, TakesWellFormedSequencesOnly) {
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"a", 1},
        {"\xC3\xB6", 2},          // ö
        {"\xE6\x9D\xB1", 3},      // 東
        {"\xF0\x9F\x8E\xA2", 4},  // the highest plane in use: a roller coaster
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF, the last code point
        {"\x80", 0},              // a continuation byte alone
        {"\xC0\xAF", 0},          // overlong
        {"\xE0\x80\xAF", 0},      // overlong in three bytes
        {"\xF0\x8F\xBF\xBF", 0},  // overlong in four bytes
        {"\xED\xA0\x80", 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},  // no lead byte
        {"\xE6\x9D", 0},          // cut short by the end of the text
        {"\xE6\x41\xB1", 0},      // cut short by ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.length) << testing::PrintToString(c.text);
    }
    // Only the bytes from `at` on count.
    EXPECT_EQ(Utf8SequenceLength("x\xC3\xB6", 1), 2U);
    EXPECT_EQ(Utf8SequenceLength("\xC3\xB6", 1), 0U);
}

}  // namespace
}  // namespace vk
