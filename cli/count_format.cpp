/*
 * Turns a support count into the text shown to the user, with the locale supplying the separator
 * and deciding whether digits are grouped at all.
 */
#include "cli/count_format.h"

#include <climits>
#include <exception>

namespace vk {

std::locale UserNumberLocale() {
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

std::string FormatSupportCount(std::int64_t count, const std::locale& locale) {
    // Digits of the magnitude, computed unsigned so that INT64_MIN works too.
    std::uint64_t magnitude = count < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(count)
                                        : static_cast<std::uint64_t>(count);
    std::string digits;
    // Runs at least once, so that zero gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);

    const auto& punct = std::use_facet<std::numpunct<char>>(locale);
    const std::string grouping = punct.grouping();
    // By the numpunct convention a first group size of zero or less, or CHAR_MAX, means no
    // grouping.
    const bool groups = !grouping.empty() && grouping[0] > 0 && grouping[0] != CHAR_MAX;

    std::string text = count < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: for 1234567 the separators fall before indexes 1 and 4,
        // giving 1,234,567.
        if (groups && i > 0 && (digits.size() - i) % 3 == 0) {
            text += punct.thousands_sep();
        }
        text += digits[i];
    }
    return text;
}

}  // namespace vk
