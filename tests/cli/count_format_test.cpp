// The support counts of the two report lines: "###,###,##0" with the locale's
// thousands separator.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

#include "cli/count_format.h"
#include "cli_test_support.h"

namespace vk {
namespace {

// A locale that groups in threes with a chosen separator, whatever locales the
// machine has installed.
class GroupingPunct : public std::numpunct<char> {
public:
    // Each character of the grouping is a group's size as a number, counted from the right, and
    // the last one repeats: "\3" turns 1234567 into 1,234,567, while "\3\2" would give 12,34,567.
    GroupingPunct(char separator, std::string grouping)
        : separator_(separator), grouping_(std::move(grouping)) {}

protected:
    char do_thousands_sep() const override { return separator_; }
    std::string do_grouping() const override { return grouping_; }

private:
    char separator_;
    std::string grouping_;
};

std::locale WithPunct(char separator, std::string grouping) {
    // The locale owns the facet and deletes it with the last locale that uses it, because the
    // facet is made with the default reference count of 0. It must not be deleted here.
    return {std::locale::classic(), new GroupingPunct(separator, std::move(grouping))};
}

TEST(CountFormat, GroupsThreeDigitsWithTheLocaleSeparator) {
    const std::locale german = WithPunct('.', "\3");
    const std::locale english = WithPunct(',', "\3");
    // The pattern groups in threes even where a locale would group otherwise.
    const std::locale indian = WithPunct(',', "\3\2");
    // The last row is the largest 64-bit value, with 19 digits and six separators.
    const struct {
        std::int64_t count;
        const char* german;
        const char* english;
    } cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1.000", "1,000"},
        {1234, "1.234", "1,234"},
        {987654, "987.654", "987,654"},
        {1234567, "1.234.567", "1,234,567"},
        {std::numeric_limits<std::int64_t>::max(), "9.223.372.036.854.775.807",
         "9,223,372,036,854,775,807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSupportCount(c.count, german), c.german);
        EXPECT_EQ(FormatSupportCount(c.count, english), c.english);
        // Expects the English text on purpose: only the separator may come from the locale, not
        // its group sizes.
        EXPECT_EQ(FormatSupportCount(c.count, indian), c.english);
    }
}

TEST(CountFormat, LocalesThatDoNotGroupGiveThePlainDigits) {
    EXPECT_EQ(FormatSupportCount(1234567, std::locale::classic()), "1234567");
    EXPECT_EQ(FormatSupportCount(1234567, WithPunct('.', "")), "1234567");
    // CHAR_MAX as a group size means that no further digits are grouped, so it has to act like the
    // empty grouping above.
    EXPECT_EQ(FormatSupportCount(1234567, WithPunct('.', std::string(1, CHAR_MAX))), "1234567");
}

TEST(CountFormat, InstalledLocales) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"en_US.UTF-8", "1,234"}, {"de_DE.UTF-8", "1.234"}};
    int tested = 0;
    for (const auto& c : cases) {
        // Building std::locale from a name that the system does not have throws, so the name is
        // checked first.
        if (!testing::LocaleInstalled(c.name)) {
            continue;
        }
        EXPECT_EQ(FormatSupportCount(1234, std::locale(c.name)), c.expected) << c.name;
        ++tested;
    }
    // Without this, a machine with neither locale would report a pass although nothing was
    // compared.
    if (tested == 0) {
        GTEST_SKIP() << "neither en_US.UTF-8 nor de_DE.UTF-8 is installed";
    }
}

}  // namespace
}  // namespace vk
