// How large a part of a file is next to the whole, in words a user reads at a
// glance: "91 %", and never "0 %" for a part that is there.
#pragma once

#include <cstdint>
#include <string>

namespace vk {

// `part` bytes of a file of `whole` bytes as a whole percentage, rounded to
// the nearest: "91 %". A part that rounds to 0 but is not empty is "less
// than 1 %", one that rounds to 100 but is not the whole file "more than
// 99 %". Empty when `whole` is not positive.
std::string ShareOfFile(std::int64_t part, std::int64_t whole);

}  // namespace vk
