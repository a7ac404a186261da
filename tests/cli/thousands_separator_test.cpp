// The thousands separator that `strutwise optimize` takes from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/cli_test_support.h"
#include "text/thousands_separator.h"

namespace vk {
namespace {

TEST(ThousandsSeparator, SeparatorComesFromTheEnvironmentsNumericLocale) {
    const char* saved = std::getenv("LC_ALL");
    const std::string restore = saved != nullptr ? saved : "";
    const struct {
        const char* locale;
        const char* separator;
        bool mustBeInstalled;
    } cases[] = {
        {"C", ",", false},              // names no separator: the pattern's own
        {"no_SUCH.UTF-8", ",", false},  // cannot be loaded: likewise
        {"en_US.UTF-8", ",", true},
        {"de_DE.UTF-8", ".", true},
        {"fr_FR.UTF-8", "\u202F", true},  // a separator of several bytes in UTF-8
    };
    for (const auto& c : cases) {
        if (c.mustBeInstalled && !test::LocaleInstalled(c.locale)) continue;
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(UserThousandsSeparator(), c.separator) << c.locale;
    }
    if (saved != nullptr) {
        setenv("LC_ALL", restore.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
}  // namespace vk
