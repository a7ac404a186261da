// The count lines of Optimize Supports, grouped as the user's locale groups.
#include "optimizer/optimization_report.h"

#include "text/group_thousands.h"

namespace vk {

std::string FormatSupportCount(std::int64_t count, std::string_view thousandsSeparator) {
    return GroupThousands(count, thousandsSeparator);
}

std::string OriginalCountLine(std::int64_t count, std::string_view thousandsSeparator) {
    return "Original Track had " + FormatSupportCount(count, thousandsSeparator) + " Supports";
}

std::string OptimizedCountLine(std::int64_t count, std::string_view thousandsSeparator) {
    return "Optimized Track has " + FormatSupportCount(count, thousandsSeparator) + " Supports";
}

}  // namespace vk
