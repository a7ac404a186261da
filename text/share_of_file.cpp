// The rounding of a file's share.
#include "text/share_of_file.h"

#include <cmath>

namespace vk {

std::string ShareOfFile(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) return "";
    // In floating point: part * 100 may pass the range of 64 bits.
    const double exact = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    const std::int64_t rounded = std::llround(exact);
    if (rounded == 0 && part > 0) return "less than 1 %";
    if (rounded >= 100 && part < whole) return "more than 99 %";
    return std::to_string(rounded) + " %";
}

}  // namespace vk
