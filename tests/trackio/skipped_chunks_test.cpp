// Runs of skipped chunks: what a load folds into one entry, what it keeps of a
// file of many runs, and the notes that a user reads about them.
#include "trackio/skipped_chunks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

using test::Bytes;

// A file of top-level chunks, one letter each: 'I' a known "INFO" chunk of 32
// bytes, any other letter an empty unknown chunk of 8 bytes whose tag is the
// letter four times ("ZZZZ", "zzzz"). `offsets` receives where each chunk
// starts, and the file's end last.
std::vector<std::uint8_t> ChunkFile(const std::string& chunks, std::vector<std::int64_t>& offsets) {
    Bytes file;
    file.tag("VRKS").i32(0).zeros(20).i32(static_cast<std::int32_t>(chunks.size()));
    offsets.clear();
    for (const char c : chunks) {
        offsets.push_back(static_cast<std::int64_t>(file.size()));
        if (c == 'I') {
            file.tag("INFO").i32(0).zeros(16).i32(0).i32(0);
        } else {
            file.chars(std::string(4, c)).i32(0);
        }
    }
    offsets.push_back(static_cast<std::int64_t>(file.size()));
    return file.data();
}

struct ExpectedRun {
    std::string tag;
    std::size_t first;  // index of its first chunk
    std::int64_t count;
};

TEST(SkippedChunks, ChunksOfOneTagInARowAreOneEntry) {
    struct Case {
        const char* what;
        std::string chunks;
        std::vector<ExpectedRun> runs;
    };
    const std::vector<Case> cases = {
        {"a single chunk", "Z", {{"ZZZZ", 0, 1}}},
        {"a run", "ZZZZ", {{"ZZZZ", 0, 4}}},
        {"runs of two tags in turn", "ZZYYYZY", {{"ZZZZ", 0, 2}, {"YYYY", 2, 3}, {"ZZZZ", 5, 1}, {"YYYY", 6, 1}}},
        {"a run broken by a known chunk", "ZZIZZZ", {{"ZZZZ", 0, 2}, {"ZZZZ", 3, 3}}},
        {"tags that differ in case", "ZZzz", {{"ZZZZ", 0, 2}, {"zzzz", 2, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<std::int64_t> at;
        const std::vector<std::uint8_t> image = ChunkFile(c.chunks, at);
        TrackDocument doc;
        ChunkWalk walk;
        const TrackResult loaded = LoadTrackImage(doc, image, &walk);
        ASSERT_TRUE(loaded) << c.what << ": " << loaded.error->message();

        ASSERT_EQ(loaded.skippedChunks.size(), c.runs.size()) << c.what;
        std::int64_t chunks = 0;
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const ExpectedRun& run = c.runs[i];
            const SkippedChunk& got = loaded.skippedChunks[i];
            EXPECT_EQ(got.tag, run.tag) << c.what << ", run " << i;
            EXPECT_EQ(got.count, run.count) << c.what << ", run " << i;
            EXPECT_EQ(got.offset, at[run.first]) << c.what << ", run " << i;
            EXPECT_EQ(got.end(), at[run.first + static_cast<std::size_t>(run.count)]) << c.what << ", run " << i;
            EXPECT_EQ(got.length, 8 * run.count) << c.what << ", run " << i;
            chunks += run.count;
        }
        EXPECT_EQ(loaded.skippedChunks.chunkCount(), chunks) << c.what;
        EXPECT_EQ(loaded.skippedChunks.byteCount(), 8 * chunks) << c.what;
        EXPECT_EQ(loaded.skippedChunks.runsNotKept(), 0) << c.what;

        // The walk folds the same runs, and lists the known chunks between them.
        std::string visits;
        for (const ChunkVisit& visit : walk) {
            visits += visit.tag + (visit.known ? "" : " x" + std::to_string(visit.count)) + ", ";
            if (!visit.known) {
                EXPECT_EQ(visit.end, visit.offset + 8 * visit.count) << c.what;
            }
        }
        std::string expected;
        std::size_t next = 0;
        for (const ExpectedRun& run : c.runs) {
            for (; next < run.first; ++next) expected += "INFO, ";
            // Unknown tags are shown as the file holds them.
            expected += run.tag + " x" + std::to_string(run.count) + ", ";
            next = run.first + static_cast<std::size_t>(run.count);
        }
        EXPECT_EQ(visits, expected) << c.what;
        EXPECT_EQ(walk.chunkCount(), static_cast<std::int64_t>(c.chunks.size())) << c.what;
    }
}

// Past a thousand runs, a load counts them instead of keeping them; a run
// that goes on still grows, kept or not, and the totals stay exact.
TEST(SkippedChunks, PastAThousandRunsOnlyTheTotalsGrow) {
    std::string chunks;
    for (int i = 0; i < 500; ++i) chunks += "YZ";  // a thousand runs, the last of "ZZZZ"
    chunks += "ZZZZ";                              // the thousandth run goes on
    chunks += "YYY";                               // one more run, not kept
    std::vector<std::int64_t> at;
    const std::vector<std::uint8_t> image = ChunkFile(chunks, at);
    TrackDocument doc;
    ChunkWalk walk;
    const TrackResult loaded = LoadTrackImage(doc, image, &walk);
    ASSERT_TRUE(loaded) << loaded.error->message();

    const SkippedChunks& skipped = loaded.skippedChunks;
    ASSERT_EQ(skipped.size(), kMostSkippedRunsKept);
    EXPECT_EQ(skipped[999].count, 5);
    EXPECT_EQ(skipped[999].end(), at[1004]);
    EXPECT_EQ(skipped.runsNotKept(), 1);
    EXPECT_EQ(skipped.runCount(), 1001);
    EXPECT_EQ(skipped.chunkCount(), 1007);
    EXPECT_EQ(skipped.byteCount(), 1007 * 8);

    ASSERT_EQ(walk.size(), kMostChunkVisitsKept);
    EXPECT_EQ(walk[999].count, 5);
    EXPECT_EQ(walk.visitsNotKept(), 1);
    EXPECT_EQ(walk.chunkCount(), 1007);
}

// The notes stop after twenty lines with one that counts the rest, so that a
// file of millions of parts gives a screenful, not gigabytes.
TEST(SkippedChunks, NotesShowTwentyPartsAndCountTheRest) {
    // `runs` single chunks of alternating tags, 8 bytes each from offset 32,
    // then `after` bytes after the last chunk.
    const auto loaded = [](int runs, std::int64_t after) {
        TrackResult result;
        for (int i = 0; i < runs; ++i) result.skippedChunks.add(i % 2 == 0 ? "YYYY" : "ZZZZ", 32 + 8 * i, 8);
        result.bytesAfterLastChunk = after;
        return result;
    };
    struct Case {
        const char* what;
        TrackResult result;
        std::size_t lines;
        std::string last;
    };
    const std::vector<Case> cases = {
        {"nothing passed over", loaded(0, 0), 0, ""},
        {"twenty parts", loaded(19, 5), 20, "5 bytes after the last chunk are not saved"},
        {"twenty-one parts", loaded(21, 0), 21, "\u2026 and 1 more part not shown"},
        {"twenty-one parts, the last after the chunks", loaded(20, 5), 21, "\u2026 and 1 more part not shown"},
        {"more runs than a load keeps", loaded(2500, 3), 21, "\u2026 and 2,481 more parts not shown"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> notes = SkippedContentNotes(c.result);
        ASSERT_EQ(notes.size(), c.lines) << c.what;
        if (notes.empty()) continue;
        EXPECT_EQ(notes.back(), c.last) << c.what;
        EXPECT_EQ(notes.front(), "chunk \"YYYY\" at offset 32 (8 bytes) is of an unknown kind and is not saved")
            << c.what;
    }

    TrackResult run;
    for (int i = 0; i < 40000; ++i) run.skippedChunks.add("ZZZZ", 32 + 8 * i, 8);
    EXPECT_EQ(SkippedContentNotes(run), std::vector<std::string>{"40,000 unknown chunks \"ZZZZ\" from offset 32 to "
                                                                 "320,032, 320,000 bytes, are not saved"});
}

}  // namespace
}  // namespace vk
