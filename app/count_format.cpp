#include "app/count_format.h"

namespace vk {

std::string FormatCount(std::int64_t count, std::string_view thousandsSeparator) {
    // Digits from the unsigned magnitude, so the lowest int64 formats too.
    auto magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::string digits = std::to_string(magnitude);
    std::string text = count < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += thousandsSeparator;
        }
        text += digits[i];
    }
    return text;
}

}  // namespace vk
