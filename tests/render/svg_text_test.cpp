// Escaping of names into the picture and the rounding of page numbers.
#include <gtest/gtest.h>

#include <string>

#include "render/svg_text.h"

namespace vk {
namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// A malformed sequence gives one replacement for each of its bytes, not one for the whole: the
// three-byte surrogate expects three, the two bytes of the cut-short character two. Well-formed
// multi-byte characters pass through unchanged. The last case holds a real tab, written \t before
// "here", and it is replaced like the \x01.
TEST(XmlTextTest, EscapesMarkupAndReplacesWhatXmlCannotHold) {
    const std::string r = kReplacement;
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;"},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xA2", "caf\xC3\xA9 \xF0\x9F\x8E\xA2"},  // é and a coaster
        {"\xFFx", r + "x"},                                                // not UTF-8
        {"\xC0\xAF", r + r},                                               // overlong '/'
        {"\xED\xA0\x80", r + r + r},                                       // a surrogate
        {"\xE2\x82", r + r},                                               // cut short
        {"tab\there\x01", "tab" + r + "here" + r},                         // control characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlText(c.in), c.out) << c.in;
    }
}

// The same value goes through both roundings: 1199.96 carries over to "1200" in tenths but stays
// whole in hundredths, and -0.04 loses its sign only where it rounds to zero. The zeros of 10 and
// 1200 stay, since they stand before the decimal point.
TEST(PageNumberTest, RoundsWithoutTrailingZerosOrNegativeZero) {
    const struct {
        double value;
        const char* coordinate;  // tenths
        const char* length;      // hundredths
    } cases[] = {
        {10, "10", "10"},      {12.34, "12.3", "12.34"}, {0.236, "0.2", "0.24"}, {-12.34, "-12.3", "-12.34"},
        {-0.04, "0", "-0.04"}, {-0.004, "0", "0"},       {0.05, "0.1", "0.05"},  {1199.96, "1200", "1199.96"},
        {0.2, "0.2", "0.2"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each case appends to an empty string.
        std::string coordinate;
        AppendCoordinate(coordinate, c.value);
        EXPECT_EQ(coordinate, c.coordinate) << c.value;
        std::string length;
        AppendLength(length, c.value);
        EXPECT_EQ(length, c.length) << c.value;
    }
}

}  // namespace
}  // namespace vk
