#include "optimizer/optimization_report.h"

namespace vk {

std::string FormatSupportCount(std::int64_t count, std::string_view thousandsSeparator) {
    // Digits from the unsigned magnitude, so the lowest int64 formats too.
    const auto magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::string digits = std::to_string(magnitude);
    std::string text = count < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += thousandsSeparator;
        text += digits[i];
    }
    return text;
}

std::string OriginalCountLine(std::int64_t count, std::string_view thousandsSeparator) {
    return "Original Track had " + FormatSupportCount(count, thousandsSeparator) + " Supports";
}

std::string OptimizedCountLine(std::int64_t count, std::string_view thousandsSeparator) {
    return "Optimized Track has " + FormatSupportCount(count, thousandsSeparator) + " Supports";
}

}  // namespace vk
