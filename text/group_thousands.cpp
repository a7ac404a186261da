// Thousands grouping, the one implementation behind every grouped number.
#include "text/group_thousands.h"

namespace vk {

std::string GroupThousands(std::int64_t n, std::string_view separator) {
    // Digits from the unsigned magnitude, so the lowest int64 groups too.
    const auto magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string text = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}

}  // namespace vk
