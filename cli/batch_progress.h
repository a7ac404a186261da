// The progress of a batch as one line: tracks and bytes done of all, the
// failures so far, the time taken and the time left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

struct BatchProgress {
    std::size_t tracksDone = 0;
    std::size_t tracks = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytes = 0;
    std::size_t failures = 0;
    double seconds = 0;  // since the batch began
};

// "12/400 tracks, 3.4/812.0 MB, 1 failed, 0:07 elapsed, about 2:41 left".
// The time left follows from the bytes done so far; it is left out until
// some are.
std::string ProgressLine(const BatchProgress& progress, std::string_view thousandsSeparator);

// "0:07", "12:05", "1:02:03".
std::string ClockTime(double seconds);

// "3.4 MB" style figure of `bytes` in megabytes with one decimal.
std::string Megabytes(std::uint64_t bytes, std::string_view thousandsSeparator);

}  // namespace vk
