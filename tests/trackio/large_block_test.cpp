// Big blocks: the byte buffer of file images and the lists of the document,
// on both sides of the size from which they are mapped for huge pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fileio/large_block.h"
#include "tests/support/sample_document.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

std::uint8_t PatternAt(std::size_t i) { return static_cast<std::uint8_t>(i * 7 + i / 4093); }

// Compared without printing megabytes on a mismatch.
bool SameBytes(const std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& expected) {
    return size == expected.size() && std::equal(expected.begin(), expected.end(), data);
}

TEST(LargeBlock, BufferKeepsItsBytesWhenItGrowsAndShrinks) {
    LargeBuffer buffer;
    std::size_t filled = 0;
    // Small to mapped, mapped to larger mapped, and back down.
    for (const std::size_t size : {std::size_t{100}, kLargeBlockSize - 1, kLargeBlockSize, 5 * kLargeBlockSize + 3,
                                   std::size_t{1000}, 3 * kLargeBlockSize}) {
        SCOPED_TRACE(size);
        buffer.resize(size);
        ASSERT_EQ(buffer.size(), size);
        const std::size_t kept = filled < size ? filled : size;
        for (std::size_t i = 0; i < kept; ++i) ASSERT_EQ(buffer.data()[i], PatternAt(i)) << "byte " << i;
        for (std::size_t i = kept; i < size; ++i) buffer.data()[i] = PatternAt(i);
        filled = size;
    }
    LargeBuffer moved = std::move(buffer);
    EXPECT_EQ(buffer.size(), 0U);  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
    ASSERT_EQ(moved.size(), 3 * kLargeBlockSize);
    EXPECT_EQ(moved.data()[3 * kLargeBlockSize - 1], PatternAt(3 * kLargeBlockSize - 1));
}

// An image built in a LargeBuffer, which is never cleared, writes every byte:
// nothing of what the buffer held before shows through, whether the image is
// shorter or longer than that. The track is large enough for its lists and
// its image to be mapped.
TEST(LargeBlock, ImageBuiltInAUsedBufferIsTheSaveImage) {
    const TrackDocument large = test::MakeRichDocument({.tubes = 100000});
    const std::vector<std::uint8_t> expected = test::SavedImage(large);
    ASSERT_GT(expected.size(), kLargeBlockSize);

    for (const std::size_t before : {expected.size() / 2, expected.size() + 12345}) {
        SCOPED_TRACE(before);
        LargeBuffer buffer;
        buffer.resize(before);
        for (std::size_t i = 0; i < before; ++i) buffer.data()[i] = 0xCC;
        TrackDocument doc = large;
        ASSERT_TRUE(test::BuildTrackImage(doc, buffer));
        EXPECT_TRUE(SameBytes(buffer.data(), buffer.size(), expected));

        TrackDocument loaded;
        ASSERT_TRUE(LoadTrackImage(loaded, buffer.span()));
        const std::vector<std::uint8_t> again = test::SavedImage(loaded);
        EXPECT_TRUE(SameBytes(again.data(), again.size(), expected)) << "a load into mapped lists saves the same";
    }
}

}  // namespace
}  // namespace vk
