// The share of a file in words: rounded to the nearest whole percent, but
// never "0 %" for a part that is there, nor "100 %" for one that is not all.
#include "text/share_of_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vk {
namespace {

TEST(ShareOfFile, RoundsToTheNearestWithoutHidingAPartOrTheRest) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t part;
        std::int64_t whole;
        const char* share;
    } cases[] = {
        {20174, 22169, "91 %"},
        {1, 1000, "less than 1 %"},
        {4, 1000, "less than 1 %"},
        {5, 1000, "1 %"},
        {500, 1000, "50 %"},
        {994, 1000, "99 %"},
        {995, 1000, "more than 99 %"},
        {999, 1000, "more than 99 %"},
        {1000, 1000, "100 %"},
        {0, 1000, "0 %"},
        {kLargest / 2, kLargest, "50 %"},  // no overflow on the way
        {10, 0, ""},                       // a size not known
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShareOfFile(c.part, c.whole), c.share) << c.part << " of " << c.whole;
    }
}

}  // namespace
}  // namespace vk
