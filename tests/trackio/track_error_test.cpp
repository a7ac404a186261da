// The notes on what a load passed over: each part with its size and its share
// of the file, so that a user can tell a lost byte from a lost track.
#include "trackio/track_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

// Builds each load result by hand, with no file read, and compares the whole note texts and the
// byte total derived from it. Chunk notes come first in file order, and the note on trailing bytes
// comes last.
TEST(SkippedContentNotes, SayHowMuchOfTheFileEachPartIs) {
    const struct {
        const char* what;
        std::vector<SkippedChunk> chunks;
        std::int64_t bytesAfter;
        // Zero means the size is unknown, and the notes then leave out the share.
        std::int64_t fileSize;
        // Shares round to the nearest percent: 22 of 64 bytes is 34.4, shown as 34, and 1 of 64 is
        // 1.6, shown as 2.
        std::vector<std::string> notes;
        std::int64_t skipped;
    } cases[] = {
        {"most of the file",
         {{"URCK", 32, 20174}},
         10,
         22169,
         {"chunk \"URCK\" at offset 32 (20,174 bytes, 91 % of the file) is of an unknown kind and is not saved",
          "10 bytes after the last chunk (less than 1 % of the file) are not saved"},
         20184},
        {"tags as held, one byte",
         {{"xtra", 40, 22},
          {"a\x01"
           "bc",
           62, 1}},
         1,
         64,
         {"chunk \"xtra\" at offset 40 (22 bytes, 34 % of the file) is of an unknown kind and is not saved",
          "chunk \"a\\x01bc\" at offset 62 (1 byte, 2 % of the file) is of an unknown kind and is not saved",
          "1 byte after the last chunk (2 % of the file) is not saved"},
         24},
        {"a run of one tag",
         {{"ZZZZ", 32, 8}, {"ZZZZ", 40, 8}},
         0,
         1000,
         {"2 unknown chunks \"ZZZZ\" from offset 32 to 48, 16 bytes (2 % of the file), are not saved"},
         16},
        {"the file's size not known", {}, 10, 0, {"10 bytes after the last chunk are not saved"}, 10},
        {"nothing passed over", {}, 0, 1000, {}, 0},
    };
    for (const auto& c : cases) {
        TrackResult loaded;
        // Adding one by one lets neighbours of one tag fold: 8 bytes at 32 and 8 at 40 become one
        // run ending at 48.
        for (const SkippedChunk& chunk : c.chunks) loaded.skippedChunks.add(chunk.tag, chunk.offset, chunk.length);
        loaded.bytesAfterLastChunk = c.bytesAfter;
        loaded.fileSize = c.fileSize;
        EXPECT_EQ(SkippedContentNotes(loaded), c.notes) << c.what;
        // The total includes the trailing bytes: 20,174 + 10 = 20,184.
        EXPECT_EQ(SkippedBytes(loaded), c.skipped) << c.what;
    }
}

}  // namespace
}  // namespace vk
