// The text of a batch's progress line.
#include "cli/batch_progress.h"

#include <cmath>

#include "text/group_thousands.h"

namespace vk {

// Turns a snapshot of a batch's counts into one line of text. The time left is estimated from
// bytes, not from track counts, so large tracks weigh more. Times and sizes are rounded to whole
// units before they are split into digits, so a carry reaches the higher part: 59.6 seconds gives
// 60, hence "1:00".
std::string ClockTime(double seconds) {
    const auto whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    std::string text = hours > 0 ? std::to_string(hours) + ":" + (minutes < 10 ? "0" : "") : "";
    text += std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
    return text;
}

std::string Megabytes(std::uint64_t bytes, std::string_view thousandsSeparator) {
    // Rounded to tenths of a megabyte: 3,449,999 bytes give 34, "3.4 MB", and 3,450,000 give 35,
    // "3.5 MB".
    const auto tenths = static_cast<std::int64_t>((bytes + 50'000) / 100'000);
    return GroupThousands(tenths / 10, thousandsSeparator) + "." + std::to_string(tenths % 10) + " MB";
}

std::string ProgressLine(const BatchProgress& progress, std::string_view thousandsSeparator) {
    std::string mb = Megabytes(progress.bytes, thousandsSeparator);
    std::string line = std::to_string(progress.tracksDone) + "/" + std::to_string(progress.tracks) + " tracks, " +
                       Megabytes(progress.bytesDone, thousandsSeparator);
    line.erase(line.size() - 3);  // one unit for both figures
    line +=
        "/" + mb + ", " + std::to_string(progress.failures) + " failed, " + ClockTime(progress.seconds) + " elapsed";
    // With nothing done the division would be by zero, and with everything done nothing is left.
    // 200 of 800 MB in 60 seconds gives 60 * 600 / 200 = 180, "3:00".
    if (progress.bytesDone > 0 && progress.bytesDone < progress.bytes) {
        const double left = progress.seconds * static_cast<double>(progress.bytes - progress.bytesDone) /
                            static_cast<double>(progress.bytesDone);
        line += ", about " + ClockTime(left) + " left";
    }
    return line;
}

}  // namespace vk
