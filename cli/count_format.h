// Support counts as the window shows them: the pattern "###,###,##0", that is
// the decimal digits, at least one, no decimals, with the locale's thousands
// separator between groups of three.
#pragma once

#include <cstdint>
#include <locale>
#include <string>

namespace vk {

// The user's locale from the environment (LC_ALL, LC_NUMERIC, LANG). An
// environment that names a locale which is not installed gives the classic
// "C" locale instead of an error: the counts are then shown without grouping.
std::locale UserNumberLocale();

// `count` with the thousands separator of `locale` between groups of three
// digits. A locale that does not group digits at all (its numpunct grouping
// is empty, as in "C" and "POSIX") gives the plain digits.
std::string FormatSupportCount(std::int64_t count, const std::locale& locale);

}  // namespace vk
