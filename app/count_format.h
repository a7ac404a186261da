// Tube counts as the status lines show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

// The pattern "###,###,##0": decimal digits, at least one, with
// `thousandsSeparator` (the user's locale's) between groups of three.
std::string FormatCount(std::int64_t count, std::string_view thousandsSeparator);

}  // namespace vk
