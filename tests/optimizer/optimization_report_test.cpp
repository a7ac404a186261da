// The two count lines of an optimization: "###,###,##0" with the locale's
// thousands separator, whatever it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "optimizer/optimization_report.h"

namespace vk {
namespace {

// Each count goes through FormatSupportCount twice, with a comma and with a point, and the whole
// strings are compared, so a leading separator before 999 or a wrongly split 1000 fails. The
// largest 64-bit count gives 19 digits and six separators.
TEST(OptimizationReport, GroupsThreeDigitsWithTheGivenSeparator) {
    const struct {
        std::int64_t count;
        const char* english;
        const char* german;
    } cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {1234, "1,234", "1.234"},
        {1234567, "1,234,567", "1.234.567"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807", "9.223.372.036.854.775.807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSupportCount(c.count, ","), c.english);
        EXPECT_EQ(FormatSupportCount(c.count, "."), c.german);
    }
    // In UTF-8 this separator takes three bytes, so it passes only if the separator is inserted as
    // a string, not as a single char.
    EXPECT_EQ(FormatSupportCount(1234567, "\u202F"), "1\u202F234\u202F567");
}

TEST(OptimizationReport, CountLines) {
    EXPECT_EQ(OriginalCountLine(1234, ","), "Original Track had 1,234 Supports");
    EXPECT_EQ(OptimizedCountLine(987, "."), "Optimized Track has 987 Supports");
}

}  // namespace
}  // namespace vk
