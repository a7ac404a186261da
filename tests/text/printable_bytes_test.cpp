// Names as a user is shown them: characters of any script as they are, but
// nothing that could break a line, drive a terminal or garble the text.
#include "text/printable_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace vk {
namespace {

TEST(PrintableName, ControlCharactersAndBrokenUtf8AreEscapedTheRestIsKept) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"C:\\Tracks\\park 1.vktrack", "C:\\Tracks\\park 1.vktrack"},
        {"Bahnh\xC3\xB6"
         "fe \xE6\x9D\xB1\xE4\xBA\xAC.vktrack",
         "Bahnh\xC3\xB6"
         "fe \xE6\x9D\xB1\xE4\xBA\xAC.vktrack"},
        {"\xF0\x9F\x8E\xA2.vktrack", "\xF0\x9F\x8E\xA2.vktrack"},  // four bytes: a roller coaster
        {"new\nline\r.vktrack", "new\\x0Aline\\x0D.vktrack"},
        {"red\x1B[31m\t\x7F", "red\\x1B[31m\\x09\\x7F"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"c1 \xC2\x85 \xC2\x9B", "c1 \\xC2\\x85 \\xC2\\x9B"},                        // NEL and CSI of the C1 controls
        {"cut \xE6\x9D", "cut \\xE6\\x9D"},                                          // a sequence that the name ends in
        {"bad \xFF \xC0\xAF \xED\xA0\x80", "bad \\xFF \\xC0\\xAF \\xED\\xA0\\x80"},  // no UTF-8: overlong, surrogate
        {"past \xF4\x90\x80\x80", "past \\xF4\\x90\\x80\\x80"},                      // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableName(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace vk
