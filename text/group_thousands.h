// Whole numbers with their thousands grouped, for reasons, reports and the
// window's count lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

// The decimal digits of n, at least one, with `separator` between groups of
// three: 4812 -> "4,812". A multi-byte separator is inserted whole.
std::string GroupThousands(std::int64_t n, std::string_view separator = ",");

}  // namespace vk
