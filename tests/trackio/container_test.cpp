// The container: the chunk walk and its counter, the skip over unknown
// chunks, damaged and hostile files, the size rule of saved files, round
// trips, and the documents that a save refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/sample_document.h"
#include "tests/support/track_fixture.h"
#include "tests/trackio/allocation_probe.h"
#include "trackio/chunk_kinds.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

using Image = std::vector<std::uint8_t>;
constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();

using test::GetInt32;
using test::PutInt32;

const Image& EmptyImage() {
    static const Image image = test::SavedImage(TrackDocument{});
    return image;
}

// The size rule, checked on the tree that a load of `image` walks: the header
// holds the length minus 8, and each chunk's size + 8 is the distance from its
// tag to the end of its last nested chunk.
void ExpectSizeRule(const Image& image, const std::string& what) {
    TrackDocument doc;
    ChunkWalk walk;
    ASSERT_TRUE(LoadTrackImage(doc, image, &walk)) << what;
    EXPECT_EQ(GetInt32(image, 4), static_cast<std::int32_t>(image.size()) - 8) << what;
    // Pre-order with child counts: a chunk's subtree ends where the next chunk
    // outside it starts.
    std::size_t next = 0;
    const std::function<std::int64_t(std::size_t)> subtreeEnd = [&](std::size_t i) -> std::int64_t {
        next = i + 1;
        for (std::int32_t c = 0; c < walk[i].childCount; ++c) subtreeEnd(next);
        return next < walk.size() ? walk[next].offset : static_cast<std::int64_t>(image.size());
    };
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(walk[i].storedSize + 8, subtreeEnd(i) - walk[i].offset) << what << ": " << walk[i].tag;
    }
}

TEST(Container, EverySavedFileFollowsTheSizeRule) {
    ExpectSizeRule(test::FixtureFile().bytes, "fixture");
    ExpectSizeRule(EmptyImage(), "cleared document");
    ExpectSizeRule(test::SavedImage(test::MakeRichDocument()), "rich document");
    ExpectSizeRule(test::SavedImage(test::MakeRichDocument({.terrain = false})), "rich document without terrain");
}

TEST(Container, LoadSaveLoadSaveIsByteIdentical) {
    const Image first = test::SavedImage(test::MakeRichDocument());
    ASSERT_FALSE(first.empty());
    TrackDocument doc;
    ASSERT_TRUE(LoadTrackImage(doc, first));
    Image second;
    ASSERT_TRUE(BuildTrackImage(doc, second));
    EXPECT_EQ(second, first);
    ASSERT_TRUE(LoadTrackImage(doc, second));
    Image third;
    ASSERT_TRUE(BuildTrackImage(doc, third));
    EXPECT_EQ(third, first);
}

TEST(Container, WalkReportsEveryChunkInFileOrder) {
    test::File file = test::FixtureFile();
    TrackDocument doc;
    ChunkWalk walk;
    ASSERT_TRUE(LoadTrackImage(doc, file.bytes, &walk));
    // The fixture holds every kind, in the order of the table.
    const std::span<const ChunkKind> order = ChunkKinds();
    ASSERT_EQ(walk.size(), order.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const std::string tag(order[i].tag);
        EXPECT_EQ(walk[i].tag, tag);
        EXPECT_EQ(walk[i].offset, static_cast<std::int64_t>(file.marks.at(tag)));
        EXPECT_TRUE(walk[i].known);
    }
    EXPECT_EQ(walk[0].childCount, 4);
    EXPECT_EQ(walk[4].childCount, 5);
}

// An unknown chunk: its tag, a size n, and then n + 4 bytes that the skip
// passes over.
Image UnknownChunk(const char* tag, std::int32_t n, std::size_t bytesAfterSize) {
    Image chunk(tag, tag + 4);
    chunk.resize(8 + bytesAfterSize, 0xEE);
    PutInt32(chunk, 4, n);
    return chunk;
}

TEST(Container, UnknownChunksArePassedOverBySizePlusFour) {
    const test::File fixture = test::FixtureFile();
    // Top-level, between TRCK's tree and SCEN, counted by the header only.
    for (const char* tag : {"XTRA", "xtra"}) {
        Image input = fixture.bytes;
        const std::size_t at = fixture.marks.at("SCEN");
        const Image unknown = UnknownChunk(tag, 10, 14);
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), unknown.begin(), unknown.end());
        PutInt32(input, 28, 5);
        TrackDocument doc;
        ChunkWalk walk;
        ASSERT_TRUE(LoadTrackImage(doc, input, &walk)) << tag;
        EXPECT_EQ(test::SavedImage(doc), fixture.bytes) << "an unknown chunk is not saved";
        ASSERT_EQ(walk.size(), 15U);
        EXPECT_EQ(walk[10].tag, tag) << "as the file holds it";
        EXPECT_FALSE(walk[10].known);
        EXPECT_EQ(walk[10].offset, static_cast<std::int64_t>(at));
        EXPECT_EQ(walk[10].storedSize, 10);
    }
}

// The walk's two rules for where a chunk starts: every tag it reads must be a
// chunk tag, and the skip over an unknown chunk goes n + 4 past its size field
// unless only n holds a tag (the end of a chunk sized as our saves size them).
TEST(Container, ADamagedTagIsSkippedWithANoteOrFailsWithItsOffset) {
    const test::File fixture = test::FixtureFile();
    for (const ChunkKind& kind : ChunkKinds()) {
        const std::string tag(kind.tag);
        Image input = fixture.bytes;
        const std::size_t at = fixture.marks.at(tag);
        input[at] = 'U';  // "TRCK" -> "URCK": a tag that no reader knows
        TrackDocument doc;
        const TrackResult result = LoadTrackImage(doc, input);
        // A chunk with children stands for its whole tree: the skip passes
        // over all of it, so the counts of those children never reach the
        // counter and the walk stays in step.
        ASSERT_TRUE(result) << tag << ": " << result.error->message();
        ASSERT_EQ(result.skippedChunks.size(), 1U) << tag;
        const SkippedChunk& skipped = result.skippedChunks[0];
        std::string damaged = tag;
        damaged[0] = 'U';
        EXPECT_EQ(skipped.tag, damaged) << tag;
        EXPECT_EQ(skipped.offset, static_cast<std::int64_t>(at)) << tag;
        EXPECT_EQ(skipped.length, GetInt32(fixture.bytes, at + 4) + 8) << tag << ": the whole chunk and its tree";
        EXPECT_EQ(result.bytesAfterLastChunk, 0) << tag;
    }
}

TEST(Container, WhereAChunkShouldStartOnlyATagWill) {
    const test::File fixture = test::FixtureFile();
    const std::size_t scen = fixture.marks.at("SCEN");
    struct Case {
        const char* what;
        std::size_t tagAt;
        std::size_t byte;  // changed, within the tag
        std::uint8_t value;
        const char* message;  // of the failed load
    };
    const std::vector<Case> cases = {
        {"a byte above 127", 32, 0, 0xC4, "no chunk starts at offset 32: the bytes C4 52 43 4B are not a chunk tag"},
        {"a punctuation mark", scen, 3, '-', nullptr},
        {"a control byte", scen, 1, 0x00, nullptr},
    };
    for (const Case& c : cases) {
        Image input = fixture.bytes;
        const std::size_t tagAt = c.tagAt;
        input[c.tagAt + c.byte] = c.value;
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult result = LoadTrackImage(doc, input);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error->code, TrackErrorCode::NotAChunkTag) << c.what;
        EXPECT_EQ(result.error->offset, static_cast<std::int64_t>(tagAt)) << c.what;
        if (c.message != nullptr) {
            EXPECT_EQ(result.error->message(), c.message);
        }
        EXPECT_EQ(test::SavedImage(doc), EmptyImage()) << c.what;
    }
}

TEST(Container, AnUnknownChunkIsSkippedWhicheverWayItIsSized) {
    const test::File fixture = test::FixtureFile();
    const std::size_t scen = fixture.marks.at("SCEN");
    Image bothTags = UnknownChunk("XTRA", 4, 8);  // "ABCD" at n, SCEN's tag at n + 4
    std::copy_n("ABCD", 4, bothTags.begin() + 12);
    struct Case {
        const char* what;
        Image unknown;
        bool last;  // after ENVC instead of before SCEN
        std::int64_t passedOver;
    };
    const std::vector<Case> cases = {
        {"size without the child count", UnknownChunk("XTRA", 10, 14), false, 22},
        {"size with the child count, as ours", UnknownChunk("XTRA", 10, 10), false, 18},
        {"tags at n and n + 4: n + 4 wins", bothTags, false, 16},
        {"last, size without the child count", UnknownChunk("xtra", 10, 14), true, 22},
        {"last, size with the child count", UnknownChunk("xtra", 10, 10), true, 18},
    };
    for (const Case& c : cases) {
        Image input = fixture.bytes;
        const std::size_t at = c.last ? input.size() : scen;
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), c.unknown.begin(), c.unknown.end());
        PutInt32(input, 28, 5);
        TrackDocument doc;
        const TrackResult result = LoadTrackImage(doc, input);
        ASSERT_TRUE(result) << c.what << ": " << result.error->message();
        EXPECT_EQ(test::SavedImage(doc), fixture.bytes) << c.what;
        ASSERT_EQ(result.skippedChunks.size(), 1U) << c.what;
        EXPECT_EQ(result.skippedChunks[0].tag, c.last ? "xtra" : "XTRA") << c.what << ": as the file holds it";
        EXPECT_EQ(result.skippedChunks[0].offset, static_cast<std::int64_t>(at)) << c.what;
        EXPECT_EQ(result.skippedChunks[0].length, c.passedOver) << c.what;
        EXPECT_EQ(result.bytesAfterLastChunk, 0) << c.what;
    }
}

TEST(Container, BytesAfterTheLastCountedChunkAreCounted) {
    const test::File fixture = test::FixtureFile();
    Image input = fixture.bytes;
    input.insert(input.end(), 10, 0x00);
    TrackDocument doc;
    const TrackResult result = LoadTrackImage(doc, input);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.bytesAfterLastChunk, 10);
    EXPECT_EQ(result.fileSize, static_cast<std::int64_t>(input.size())) << "the share of a note needs it";
    EXPECT_TRUE(result.skippedChunks.empty());
    EXPECT_EQ(SkippedContentNotes(result),
              std::vector<std::string>{"10 bytes after the last chunk (less than 1 % of the file) are not saved"});
}

TEST(Container, SkipThatLandsPastTheEndFailsOnlyOnALaterRead) {
    const test::File fixture = test::FixtureFile();
    struct Case {
        const char* what;
        Image unknown;
        std::int32_t moreCounted;  // chunks counted after the unknown one
        bool loads;
    };
    const std::vector<Case> cases = {
        // Sized by our own rule (size 4 = its child count), it ends 4 bytes short of the skip.
        {"last chunk sized by our own rule", UnknownChunk("ZZZZ", 4, 4), 0, true},
        {"last chunk sized far beyond the end", UnknownChunk("ZZZZ", kHuge, 0), 0, true},
        {"a chunk follows a skip beyond the end", UnknownChunk("ZZZZ", kHuge, 0), 1, false},
    };
    for (const Case& c : cases) {
        Image input = fixture.bytes;
        input.insert(input.end(), c.unknown.begin(), c.unknown.end());
        PutInt32(input, 28, 5 + c.moreCounted);
        TrackDocument doc;
        const TrackResult result = LoadTrackImage(doc, input);
        EXPECT_EQ(result.ok(), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_EQ(result.error->code, TrackErrorCode::Truncated) << c.what;
        }
    }

    Image negative = fixture.bytes;
    const Image unknown = UnknownChunk("zzZZ", -1, 0);
    negative.insert(negative.end(), unknown.begin(), unknown.end());
    PutInt32(negative, 28, 5);
    TrackDocument doc = test::MakeRichDocument();
    const TrackResult result = LoadTrackImage(doc, negative);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, TrackErrorCode::NegativeSkipSize);
    EXPECT_EQ(result.error->chunk, "zzZZ") << "the tag as the file holds it";
    EXPECT_EQ(result.error->offset, static_cast<std::int64_t>(fixture.bytes.size() + 4));
    EXPECT_EQ(test::SavedImage(doc), EmptyImage()) << "a failed load leaves the document cleared";
}

TEST(Container, WalkCountsChildrenWhereverTheyStand) {
    const test::File fixture = test::FixtureFile();
    {
        // TRCK claims no children; the header counts them instead. The walk
        // is flat, so the same chunks are read.
        Image input = fixture.bytes;
        PutInt32(input, fixture.marks.at("TRCK.childCount"), 0);
        PutInt32(input, 28, 8);
        TrackDocument doc;
        ASSERT_TRUE(LoadTrackImage(doc, input));
        EXPECT_EQ(test::SavedImage(doc), fixture.bytes);
    }
    {
        // A negative child count ends the walk early; what follows is ignored.
        Image input = fixture.bytes;
        PutInt32(input, fixture.marks.at("TRCK.childCount"), -10);
        TrackDocument doc;
        ASSERT_TRUE(LoadTrackImage(doc, input));
        EXPECT_EQ(doc.trck.trackRecords.size(), 2U);
        EXPECT_EQ(doc.info.infoText, "");
    }
    for (const std::int32_t topLevel : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        Image input = fixture.bytes;
        PutInt32(input, 28, topLevel);
        TrackDocument doc = test::MakeRichDocument();
        ASSERT_TRUE(LoadTrackImage(doc, input)) << topLevel;
        EXPECT_EQ(test::SavedImage(doc), EmptyImage()) << topLevel;
    }
    {
        // Counts whose sum passes the int32 range: the counter keeps it
        // (wrapped around, it would turn negative and end the walk early).
        Image input = fixture.bytes;
        PutInt32(input, 28, kHuge);
        PutInt32(input, fixture.marks.at("TRCK.childCount"), kHuge);
        TrackDocument doc;
        const TrackResult result = LoadTrackImage(doc, input);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error->code, TrackErrorCode::Truncated);
        const std::string why = result.error->message();
        EXPECT_NE(why.find("4,294,967,286 more chunks"), std::string::npos) << why;
    }
}

TEST(Container, ARepeatedChunkReplacesWhatTheFirstGave) {
    const test::File fixture = test::FixtureFile();
    test::Bytes tube;
    tube.zeros(16).i32(1).i32(1).i32(0).i32(4).zeros(4).i32(2).i32(0).i32(5).zeros(4).i32(8).i32(0).f32(0).zeros(4);
    tube.zeros(16);
    Image input = fixture.bytes;
    const Image second = test::MakeFile({test::Chunk{"TUBE", tube, {}}}).bytes;
    input.insert(input.end(), second.begin() + 32, second.end());
    PutInt32(input, 28, 5);
    TrackDocument doc;
    ASSERT_TRUE(LoadTrackImage(doc, input));
    ASSERT_EQ(doc.tube.tubes.size(), 1U);
    EXPECT_EQ(doc.tube.tubes[0].tubeType, 8);
    EXPECT_EQ(doc.tube.tubes[0].end2.index, 5);
}

TEST(Container, LoadStartsFromAClearedDocument) {
    TrackDocument doc;
    ASSERT_TRUE(LoadTrackImage(doc, test::FixtureFile().bytes));
    // The cleared document's file without its ENVC and TERA.
    std::vector<test::Chunk> chunks = test::EmptyChunks();
    chunks.pop_back();
    ASSERT_TRUE(LoadTrackImage(doc, test::MakeFile(chunks).bytes));
    EXPECT_EQ(doc.envc.environment.text1, "");
    EXPECT_FALSE(doc.tera.terrain.present);
    EXPECT_TRUE(doc.tube.tubes.empty());
}

// The first bytes are quoted as the file holds them: a text file renamed to
// ".vktrack" starts with "This", not "THIS", though tags load in any case.
TEST(Container, WrongMagicFailsClearsAndQuotesTheBytesAsHeld) {
    const struct {
        Image start;
        const char* quoted;
    } cases[] = {
        {{'V', 'R', 'K', 'X'}, "\"VRKX\""},          {{'T', 'h', 'i', 's'}, "\"This\""},
        {{'v', 'r', 'k', 'x'}, "\"vrkx\""},          {{0x89, 'P', 'N', 'G'}, "\"\\x89PNG\""},
        {{'a', '"', 'b', '\\'}, "\"a\\x22b\\x5C\""},
    };
    for (const auto& c : cases) {
        Image input = test::FixtureFile().bytes;
        std::copy(c.start.begin(), c.start.end(), input.begin());
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult whole = LoadTrackImage(doc, input);
        // A file is turned away on its first bytes alone, before the load.
        const TrackResult first = CheckTrackFileStart(std::span<const std::uint8_t>(input).first(4));
        for (const TrackResult* result : {&whole, &first}) {
            ASSERT_FALSE(*result) << c.quoted;
            EXPECT_EQ(result->error->code, TrackErrorCode::WrongMagic);
            EXPECT_EQ(result->error->message(),
                      std::string("it is not a track file (it starts with ") + c.quoted + ", not \"VRKS\")");
        }
        EXPECT_EQ(test::SavedImage(doc), EmptyImage());
    }
}

TEST(Container, AFileCutAtAnyByteFailsCleanly) {
    const test::File fixture = test::FixtureFile();
    const Image& whole = fixture.bytes;
    // A cut between a count and the end of its records fails at the count
    // (CountTooLarge), one anywhere else on the read that passes the end
    // (Truncated). Records of one size fill exactly what their count asks
    // for; where sizes vary, a count asks only for the least, so a cut late
    // in such a list may fail either way.
    const struct {
        const char* chunk;
        bool fixedSize;
    } lists[] = {{"TRCK", false}, {"BEZR", true},  {"SEGM", false}, {"FUND", true},  {"RASC", false}, {"FREN", true},
                 {"TUBE", true},  {"CATW", false}, {"SCEN", true},  {"SCOB", false}, {"TERA", true}};
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::optional<TrackErrorCode> expected = TrackErrorCode::Truncated;  // none: either code
        for (const auto& list : lists) {
            const std::string tag = list.chunk;
            if (fixture.marks.at(tag + ".records") <= length && length < fixture.marks.at(tag + ".recordsEnd")) {
                expected = list.fixedSize ? std::optional(TrackErrorCode::CountTooLarge) : std::nullopt;
            }
        }
        const Image cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        TrackDocument doc = test::MakeRichDocument({.tubes = 2});
        const TrackResult result = LoadTrackImage(doc, cut);
        ASSERT_FALSE(result) << length;
        if (expected) {
            EXPECT_EQ(result.error->code, *expected) << length << ": " << result.error->message();
        } else {
            EXPECT_TRUE(result.error->code == TrackErrorCode::Truncated ||
                        result.error->code == TrackErrorCode::CountTooLarge)
                << length << ": " << result.error->message();
        }
        EXPECT_LE(result.error->offset, static_cast<std::int64_t>(length)) << length;
        EXPECT_EQ(test::SavedImage(doc), EmptyImage()) << length;
    }
}

// A file of 200 bytes whose one top-level chunk is `chunk` followed by zeros.
Image TinyFile(const test::Bytes& chunk) {
    test::Bytes file;
    file.tag("VRKS").i32(0).zeros(20).i32(1).append(chunk);
    file.zeros(200 - file.size());
    return file.data();
}

test::Bytes ListChunk(const char* tag, std::int32_t count) {
    test::Bytes b;
    b.tag(tag).i32(0).zeros(16).mark("count").i32(count);
    return b;
}

// TERA up to its grid: sizes, reals and texts as given.
test::Bytes TeraChunk(std::int32_t columns, std::int32_t rows, std::int32_t text1Length = 0) {
    test::Bytes b;
    b.tag("TERA").i32(0).i32(columns).i32(rows).zeros(8).i32(text1Length);
    b.zeros(4).i32(0).zeros(4).u8(0).zeros(4).i32(0).zeros(4).u8(0).zeros(15);
    return b;
}

TEST(Container, HostileCountsAndLengthsFailBeforeAllocating) {
    struct Case {
        const char* what;
        test::Bytes chunk;
        TrackErrorCode code;
    };
    std::vector<Case> cases;
    for (const char* tag : {"BEZR", "FUND", "RASC", "FREN", "TUBE", "CATW", "SCEN", "SCOB"}) {
        cases.push_back({tag, ListChunk(tag, kHuge), TrackErrorCode::CountTooLarge});
        cases.push_back({tag, ListChunk(tag, -1), TrackErrorCode::NegativeCount});
    }
    test::Bytes trck;
    trck.tag("TRCK").i32(0).i32(0).i32(kHuge).i32(0);
    cases.push_back({"TRCK records", trck, TrackErrorCode::CountTooLarge});
    test::Bytes segm;
    segm.tag("SEGM").i32(0).i32(kHuge).u8(0).zeros(16);
    cases.push_back({"SEGM records", segm, TrackErrorCode::CountTooLarge});
    test::Bytes segmNegative;
    segmNegative.tag("SEGM").i32(0).i32(-7).u8(0).zeros(16);
    cases.push_back({"SEGM negative", segmNegative, TrackErrorCode::NegativeCount});
    test::Bytes rascEntries = ListChunk("RASC", 1);
    rascEntries.i32(kHuge);
    cases.push_back({"RASC entries", rascEntries, TrackErrorCode::CountTooLarge});
    cases.push_back({"TERA grid", TeraChunk(65535, 65535), TrackErrorCode::CountTooLarge});
    cases.push_back(
        {"TERA grid wrapping to 65,536 cells in 32 bits", TeraChunk(65536, 65537), TrackErrorCode::CountTooLarge});
    cases.push_back({"TERA negative columns", TeraChunk(-1, 2), TrackErrorCode::NegativeCount});
    cases.push_back({"TERA negative rows", TeraChunk(2, -1), TrackErrorCode::NegativeCount});
    cases.push_back({"TERA text", TeraChunk(1, 1, kHuge), TrackErrorCode::Truncated});
    test::Bytes info;
    info.tag("INFO").i32(0).zeros(16).i32(kHuge);
    cases.push_back({"INFO text", info, TrackErrorCode::Truncated});
    test::Bytes scobText = ListChunk("SCOB", 1);
    scobText.i32(kHuge);
    cases.push_back({"SCOB text", scobText, TrackErrorCode::Truncated});
    test::Bytes catwStretch = ListChunk("CATW", 1);
    catwStretch.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(kHuge);
    cases.push_back({"CATW reserved stretch", catwStretch, TrackErrorCode::Truncated});

    for (const Case& c : cases) {
        const Image input = TinyFile(c.chunk);
        ASSERT_EQ(input.size(), 200U);
        TrackDocument doc;
        TrackResult result;
        std::size_t largest = 0;
        {
            test::AllocationProbe probe;
            result = LoadTrackImage(doc, input);
            largest = probe.largest();
        }
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error->code, c.code) << c.what << ": " << result.error->message();
        EXPECT_EQ(result.error->chunk, std::string(c.chunk.data().begin(), c.chunk.data().begin() + 4)) << c.what;
        EXPECT_LT(largest, 4096U) << c.what << ": nothing is allocated for a count that the file cannot hold";
    }
}

TEST(Container, RunningOutOfMemoryIsAFailureNotACrash) {
    const Image image = test::SavedImage(test::MakeRichDocument({.tubes = 200}));
    TrackDocument doc = test::MakeRichDocument();
    TrackResult loaded;
    {
        test::AllocationProbe probe(1024);  // the tube list needs more
        loaded = LoadTrackImage(doc, image);
    }
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error->code, TrackErrorCode::OutOfMemory);
    EXPECT_EQ(test::SavedImage(doc), EmptyImage());

    ASSERT_TRUE(LoadTrackImage(doc, image));
    Image saved{1, 2, 3};
    TrackResult built;
    {
        test::AllocationProbe probe(1024);  // the image needs more
        built = BuildTrackImage(doc, saved);
    }
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error->code, TrackErrorCode::OutOfMemory);
    EXPECT_EQ(saved, (Image{1, 2, 3}));
}

TEST(Container, SaveRefusesSizesPastTheInt32Range) {
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t reservedLength;
        const char* chunk;  // the innermost chunk too large
    };
    // A CATW record of 28 bytes plus its stretch, in a chunk of 40 more.
    const Case cases[] = {{kLargest, "CATW"}, {kLargest - 28 - 40 + 1, "CATW"}, {kLargest - 28 - 40, "SUPP"}};
    for (const Case& c : cases) {
        TrackDocument doc;
        doc.catw.catwRecords.push_back(CatwRecord{0, 0, 0, 0, 0, 0, c.reservedLength});
        Image image{1, 2, 3};
        const TrackResult result = BuildTrackImage(doc, image);
        ASSERT_FALSE(result) << c.reservedLength;
        EXPECT_EQ(result.error->code, TrackErrorCode::SizeOverflow);
        EXPECT_EQ(result.error->chunk, c.chunk) << c.reservedLength;
        EXPECT_EQ(image, (Image{1, 2, 3})) << "nothing is written";
        EXPECT_EQ(doc.headerSize, 0) << "the document keeps its size fields";
        EXPECT_EQ(doc.catw.frame.ChunkSize, 0);
    }
}

TEST(Container, SaveRefusesListsThatDisagreeWithTheirCounts) {
    struct Case {
        const char* what;
        std::function<void(TrackDocument&)> change;
        const char* chunk;
    };
    const std::vector<Case> cases = {
        {"RASC entries past the end of the chunk's list", [](TrackDocument& d) { d.rasc.rascEntries.pop_back(); },
         "RASC"},
        {"a RASC record's first entry past the list", [](TrackDocument& d) { d.rasc.rascRecords[0].firstEntry = 1; },
         "RASC"},
        {"a segment block past its kind's list", [](TrackDocument& d) { d.segm.blocks4.clear(); }, "SEGM"},
        {"fewer cells than columns x rows", [](TrackDocument& d) { d.tera.terrain.cells.pop_back(); }, "TERA"},
        {"a negative column count",
         [](TrackDocument& d) {
             d.tera.terrain.columnCount = -4;
             d.tera.terrain.rowCount = -3;
         },
         "TERA"},
    };
    for (const Case& c : cases) {
        TrackDocument doc = test::MakeRichDocument();
        c.change(doc);
        Image image;
        const TrackResult result = BuildTrackImage(doc, image);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error->code, TrackErrorCode::InconsistentDocument) << c.what;
        EXPECT_EQ(result.error->chunk, c.chunk) << c.what;
        EXPECT_TRUE(image.empty()) << c.what;
    }
    // A terrain that is not present is not written, whatever its cells.
    TrackDocument doc = test::MakeRichDocument({.terrain = false});
    doc.tera.terrain.cells.resize(3);
    Image image;
    EXPECT_TRUE(BuildTrackImage(doc, image));
}

}  // namespace
}  // namespace vk
