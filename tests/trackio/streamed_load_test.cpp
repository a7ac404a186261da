// The streamed load against the load of a whole image in memory: any file,
// cut into blocks of any size and read ahead or not, gives the same document,
// walk, skipped parts and error, field for field and byte offset for byte
// offset. And what only a file read in blocks can do: fail to be read midway,
// or turn out shorter than its size said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fileio/block_stream.h"
#include "tests/support/sample_document.h"
#include "tests/support/track_fixture.h"
#include "tests/trackio/allocation_probe.h"
#include "tests/trackio/platform_codes.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

using Image = std::vector<std::uint8_t>;
constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();

using test::PutInt32;

// Everything a load gives, as one text to compare and to show.
std::string Outcome(const TrackResult& result, const TrackDocument& doc, const ChunkWalk& walk) {
    std::string out;
    if (!result) {
        out += "error " + std::to_string(static_cast<int>(result.error->code)) + ": " + result.error->message() + "\n";
    }
    for (const ChunkVisit& v : walk) {
        out += "walk " + v.tag + " @" + std::to_string(v.offset) + " size " + std::to_string(v.storedSize) +
               " children " + std::to_string(v.childCount) + (v.known ? "" : " skipped") + " count " +
               std::to_string(v.count) + " end " + std::to_string(v.end) + "\n";
    }
    for (const SkippedChunk& s : result.skippedChunks) {
        out += "skipped " + s.tag + " @" + std::to_string(s.offset) + " length " + std::to_string(s.length) +
               " count " + std::to_string(s.count) + "\n";
    }
    out += "after last chunk " + std::to_string(result.bytesAfterLastChunk) + "\n";
    const Image saved = test::SavedImage(doc);
    out += "document of " + std::to_string(saved.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(std::string(saved.begin(), saved.end()))) + "\n";
    return out;
}

std::string LoadedWhole(const Image& image) {
    TrackDocument doc = test::MakeRichDocument();
    ChunkWalk walk;
    const TrackResult result = LoadTrackImage(doc, image, &walk);
    return Outcome(result, doc, walk);
}

// As LoadTrackFile streams a file: the magic read first, then the blocks. A
// read of the input gives at most `piece` bytes, as a read of a file may. The
// size taken when the file was opened is the image's, or `sizeAtOpen` for a
// file that has grown since.
std::string LoadedInBlocks(const Image& image, const StreamSettings& settings,
                           std::size_t piece = static_cast<std::size_t>(-1),
                           std::optional<std::size_t> sizeAtOpen = std::nullopt) {
    const std::span<const std::uint8_t> bytes(image);
    const std::size_t size = sizeAtOpen.value_or(bytes.size());
    const std::size_t startLength = std::min<std::size_t>(4, size);
    MemoryInput input(bytes.subspan(startLength), piece);
    BlockStream stream(input, size, bytes.first(startLength), settings);
    TrackDocument doc = test::MakeRichDocument();
    ChunkWalk walk;
    const TrackResult result = LoadTrackStream(doc, stream, &walk);
    return Outcome(result, doc, walk);
}

// Block sizes that put an edge in every field, tag and record of a small file,
// and one that holds it whole. Read ahead, blocks of a few bytes would cost a
// hand-over between the threads for each; the ring is the same with fewer.
std::vector<StreamSettings> Settings() {
    std::vector<StreamSettings> all;
    for (const std::size_t blockSize : {1, 2, 3, 5, 8, 47, 64, 1000, 1 << 20}) all.push_back({blockSize, false});
    for (const std::size_t blockSize : {61, 1000}) all.push_back({blockSize, true});
    return all;
}

std::string Describe(const StreamSettings& s) {
    return "blocks of " + std::to_string(s.blockSize) + (s.readAhead ? ", read ahead" : "");
}

// An unknown chunk: its tag, a size n, and then the given number of bytes.
Image UnknownChunk(const char* tag, std::int32_t n, std::size_t bytesAfterSize) {
    Image chunk(tag, tag + 4);
    chunk.resize(8 + bytesAfterSize, 0xEE);
    PutInt32(chunk, 4, n);
    return chunk;
}

// The fixture with `chunk` inserted at `at` (the end when past it) and one
// more top-level chunk counted for it, or `counted` more.
Image WithChunk(const Image& chunk, const char* before, std::int32_t counted = 1) {
    const test::File fixture = test::FixtureFile();
    Image input = fixture.bytes;
    const std::size_t at = before != nullptr ? fixture.marks.at(before) : input.size();
    input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    PutInt32(input, 28, 4 + counted);
    return input;
}

struct Case {
    const char* what;
    Image file;
};

std::vector<Case> Files() {
    std::vector<Case> cases;
    const test::File fixture = test::FixtureFile();
    cases.push_back({"fixture", fixture.bytes});
    cases.push_back({"fixture without terrain", test::FixtureFile(false).bytes});
    cases.push_back({"rich document", test::SavedImage(test::MakeRichDocument({.tubes = 300}))});

    TrackDocument longTexts = test::MakeRichDocument();
    longTexts.info.infoText = std::string(5000, 'i');
    longTexts.envc.environment.text2 = std::string(3001, '\xE9');
    cases.push_back({"texts longer than many blocks", test::SavedImage(longTexts)});

    cases.push_back({"unknown chunk over many blocks, sized without its count",
                     WithChunk(UnknownChunk("XTRA", 3000, 3004), "SCEN")});
    cases.push_back(
        {"unknown chunk over many blocks, sized as ours", WithChunk(UnknownChunk("xtra", 3000, 3000), "SCEN")});
    cases.push_back({"unknown last chunk, sized far past the end", WithChunk(UnknownChunk("ZZZZ", kHuge, 0), nullptr)});
    cases.push_back(
        {"a chunk counted after a skip past the end", WithChunk(UnknownChunk("ZZZZ", kHuge, 0), nullptr, 2)});
    cases.push_back({"a chunk counted after a skip to 3 bytes short of the end",
                     WithChunk(UnknownChunk("ZZZZ", 3, 3), nullptr, 2)});
    cases.push_back({"negative skip size", WithChunk(UnknownChunk("ZZZZ", -1, 0), nullptr)});

    Image trailing = fixture.bytes;
    trailing.insert(trailing.end(), 2500, 0x00);
    cases.push_back({"bytes after the last chunk", trailing});

    Image damagedTag = fixture.bytes;
    damagedTag[fixture.marks.at("SCOB") + 2] = 0x00;
    cases.push_back({"a tag that is no tag", damagedTag});
    Image wrongMagic = fixture.bytes;
    wrongMagic[1] = 'X';
    cases.push_back({"wrong magic", wrongMagic});

    Image tubesPastTheEnd = fixture.bytes;
    PutInt32(tubesPastTheEnd, fixture.marks.at("TUBE.count"), 1000);
    cases.push_back({"a tube count past the end", tubesPastTheEnd});
    Image negativeCount = fixture.bytes;
    PutInt32(negativeCount, fixture.marks.at("FREN.count"), -3);
    cases.push_back({"a negative count", negativeCount});
    Image hugeText = fixture.bytes;
    PutInt32(hugeText, fixture.marks.at("INFO.reserved") + 16, kHuge);
    cases.push_back({"a text of 2^31 - 1 bytes", hugeText});
    return cases;
}

TEST(StreamedLoad, GivesWhatTheWholeImageGives) {
    for (const Case& c : Files()) {
        const std::string expected = LoadedWhole(c.file);
        for (const StreamSettings& settings : Settings()) {
            EXPECT_EQ(LoadedInBlocks(c.file, settings), expected) << c.what << ", " << Describe(settings);
        }
        // Reads that give less than they are asked for, as a file's may.
        EXPECT_EQ(LoadedInBlocks(c.file, {64, true}, 7), expected) << c.what << ", short reads";
    }
}

TEST(StreamedLoad, AFileCutAtAnyByteFailsAsTheImageDoes) {
    const Image whole = test::FixtureFile().bytes;
    // A file that has grown since it was opened is read up to the size it
    // had then: the same file and more bytes, after the end as well.
    Image grown = whole;
    grown.insert(grown.end(), 300, 0xEE);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const Image cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string expected = LoadedWhole(cut);
        for (const StreamSettings& settings :
             {StreamSettings{1, false}, StreamSettings{7, false}, StreamSettings{64, true}}) {
            ASSERT_EQ(LoadedInBlocks(cut, settings), expected) << length << ", " << Describe(settings);
        }
        ASSERT_EQ(LoadedInBlocks(grown, {7, false}, static_cast<std::size_t>(-1), length), expected)
            << length << ", grown since it was opened";
    }
}

TEST(StreamedLoad, TakesNoMoreMemoryThanTheFileJustifies) {
    // 200 bytes that announce 2^31 - 1 tubes: neither the list nor the blocks
    // may be sized by anything but the file.
    test::Bytes file;
    file.tag("VRKS").i32(0).zeros(20).i32(1);
    file.tag("TUBE").i32(0).zeros(16).i32(kHuge);
    file.zeros(200 - file.size());
    const Image image = file.data();
    for (const bool readAhead : {false, true}) {
        std::string loaded;
        std::size_t largest = 0;
        {
            test::AllocationProbe probe;
            loaded = LoadedInBlocks(image, {.readAhead = readAhead});
            largest = probe.largest();
        }
        EXPECT_NE(loaded.find("record count 2,147,483,647 needs"), std::string::npos) << loaded;
        EXPECT_LT(largest, 4096U) << readAhead;
    }
}

// Gives its bytes until `failAt` of them have gone, then fails with an I/O error.
class FailingInput final : public ByteInput {
public:
    FailingInput(std::span<const std::uint8_t> bytes, std::size_t failAt) : bytes_(bytes), failAt_(failAt) {}
    FileFailure read(std::uint8_t* to, std::size_t n, std::size_t& got) override {
        if (done_ >= failAt_) return PlatformErrorFromCode(test::kCodes.ioError);
        got = std::min({n, failAt_ - done_, bytes_.size() - done_});
        std::memcpy(to, bytes_.data() + done_, got);
        done_ += got;
        return {};
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t failAt_;
    std::size_t done_ = 0;
};

TEST(StreamedLoad, AReadThatFailsMidwayFailsTheLoadWithTheSystemsReason) {
    const Image image = test::SavedImage(test::MakeRichDocument({.tubes = 300}));
    for (const bool readAhead : {false, true}) {
        for (const std::size_t failAt : {std::size_t{0}, std::size_t{100}, image.size() / 2, image.size() - 5}) {
            FailingInput input(std::span<const std::uint8_t>(image).subspan(4), failAt);
            BlockStream stream(input, image.size(), std::span<const std::uint8_t>(image).first(4), {256, readAhead});
            TrackDocument doc = test::MakeRichDocument();
            const TrackResult result = LoadTrackStream(doc, stream);
            ASSERT_FALSE(result) << failAt;
            EXPECT_EQ(result.error->code, TrackErrorCode::CannotRead) << failAt;
            EXPECT_EQ(result.error->message(), "it could not be read") << failAt;
            ASSERT_TRUE(result.error->system) << failAt;
            EXPECT_EQ(result.error->system->text, PlatformErrorFromCode(test::kCodes.ioError).text) << failAt;
            EXPECT_EQ(test::SavedImage(doc), test::SavedImage(TrackDocument{})) << failAt << ": left cleared";
        }
    }
}

// Its bytes are whole, but by the time the last of them are in, the file has
// been written to.
class ChangedInput final : public ByteInput {
public:
    explicit ChangedInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    FileFailure read(std::uint8_t* to, std::size_t n, std::size_t& got) override { return bytes_.read(to, n, got); }
    FileFailure confirmUnchanged() override { return PlatformError{0, "", FileErrorKind::Changed}; }

private:
    MemoryInput bytes_;
};

TEST(StreamedLoad, AFileWrittenToWhileItWasReadFailsTheLoad) {
    const Image image = test::SavedImage(test::MakeRichDocument({.tubes = 300}));
    for (const StreamSettings& settings : {StreamSettings{256, false}, StreamSettings{256, true}, StreamSettings{}}) {
        ChangedInput input(std::span<const std::uint8_t>(image).subspan(4));
        BlockStream stream(input, image.size(), std::span<const std::uint8_t>(image).first(4), settings);
        TrackDocument doc = test::MakeRichDocument();
        const TrackResult result = LoadTrackStream(doc, stream);
        ASSERT_FALSE(result) << Describe(settings);
        EXPECT_EQ(result.error->code, TrackErrorCode::CannotRead);
        EXPECT_EQ(result.error->message(), "the file changed while it was read");
        EXPECT_EQ(result.error->advice, "Load it again once the program that writes it has finished.");
        EXPECT_EQ(test::SavedImage(doc), test::SavedImage(TrackDocument{})) << "left cleared";
    }
}

TEST(StreamedLoad, AFileThatShrankWhileItWasReadEndsWhereItsBytesEnd) {
    const Image whole = test::FixtureFile().bytes;
    for (const StreamSettings& settings : {StreamSettings{7, false}, StreamSettings{64, true}}) {
        // Read ahead, every load starts a thread, which costs milliseconds
        // under wine: there every 17th length is enough.
        for (std::size_t length = 0; length < whole.size(); length += settings.readAhead ? 17 : 1) {
            // The size said when it was opened is the whole file's; the bytes end at `length`.
            const std::size_t startLength = std::min<std::size_t>(4, length);
            MemoryInput input(std::span<const std::uint8_t>(whole).subspan(startLength, length - startLength));
            BlockStream stream(input, whole.size(), std::span<const std::uint8_t>(whole).first(startLength), settings);
            TrackDocument doc = test::MakeRichDocument();
            const TrackResult result = LoadTrackStream(doc, stream);
            ASSERT_FALSE(result) << length;
            EXPECT_EQ(result.error->code, TrackErrorCode::Truncated) << length << ": " << result.error->message();
            EXPECT_LE(result.error->offset, static_cast<std::int64_t>(length)) << length;
            EXPECT_EQ(test::SavedImage(doc), test::SavedImage(TrackDocument{})) << length << ": left cleared";

            // Where the bytes end right before a read, the reason is the one
            // that those bytes give, which knows that none are left. (A cut
            // inside a list may instead fail at its count, which the size
            // said at opening let pass.)
            TrackDocument present;
            const TrackResult cut = LoadTrackImage(present, std::span<const std::uint8_t>(whole).first(length));
            if (cut.error->code == TrackErrorCode::Truncated &&
                cut.error->offset == static_cast<std::int64_t>(length)) {
                EXPECT_EQ(result.error->message(), cut.error->message()) << length << ", " << Describe(settings);
            }
        }
    }
}

}  // namespace
}  // namespace vk
