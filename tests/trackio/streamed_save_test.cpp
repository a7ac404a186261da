// The streamed save: a file written block by block through a BlockSink has
// exactly the bytes of the image built in memory, whatever the block size and
// wherever a field, a record, a long text or a run of zeros meets a block's
// edge; and a failed write reaches the caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fileio/file_block_sink.h"
#include "fileio/utf8_path.h"
#include "generator/track_generator.h"
#include "tests/support/sample_document.h"
#include "tests/support/scratch_folder.h"
#include "tests/trackio/platform_codes.h"
#include "trackio/container.h"

namespace vk {
namespace {

using Image = std::vector<std::uint8_t>;

// Collects the blocks handed over, in memory, and checks the hand-over rules.
class CollectingSink final : public BlockSink {
public:
    explicit CollectingSink(std::size_t blockSize) : block_(blockSize) {}
    std::span<std::uint8_t> next(std::span<const std::uint8_t> filled) override {
        take(filled);
        return block_;
    }
    void last(std::span<const std::uint8_t> filled) override {
        take(filled);
        ended = true;
    }
    Image bytes;
    bool ended = false;

private:
    void take(std::span<const std::uint8_t> filled) {
        EXPECT_FALSE(ended) << "nothing comes after the last block";
        EXPECT_LE(filled.size(), block_.size());
        bytes.insert(bytes.end(), filled.begin(), filled.end());
    }
    Image block_;
};

// The rich sample with fields far longer than a small block: a long text in
// a record, a long text outside one, many reserved zeros and a large grid.
TrackDocument WithLongFields() {
    TrackDocument doc = test::MakeRichDocument();
    doc.info.infoText.assign(10'000, 'i');
    doc.scob.scobRecords[0].text2.assign(9'000, 's');
    doc.catw.catwRecords[0].reservedLength = 7'000;
    TeraBlock& terrain = doc.tera.terrain;
    terrain.columnCount = 60;
    terrain.rowCount = 50;
    terrain.cells.assign(3'000, 1.5F);
    return doc;
}

TrackDocument Generated() {
    GeneratorOptions options;
    options.columns = 150;
    options.terrain = true;
    return GenerateTrack(options);
}

TEST(StreamedSave, GivesTheImageBuiltInMemoryAtEveryBlockSize) {
    const std::vector<TrackDocument> documents{test::MakeRichDocument(), WithLongFields(), Generated()};
    for (std::size_t d = 0; d < documents.size(); ++d) {
        const Image expected = test::SavedImage(documents[d]);
        ASSERT_FALSE(expected.empty());
        // Under 92 bytes the longest fixed record no longer fits a block and
        // goes field by field; 4099 is no multiple of any record.
        for (const std::size_t blockSize : {64U, 100U, 1000U, 4099U, 1U << 20}) {
            TrackDocument doc = documents[d];
            ASSERT_TRUE(PrepareTrackForSave(doc));
            CollectingSink sink(blockSize);
            {
                Writer out(sink);
                WriteTrackFile(out, doc);
                EXPECT_EQ(out.position(), expected.size());
            }
            EXPECT_TRUE(sink.ended);
            EXPECT_EQ(sink.bytes, expected) << "document " << d << ", blocks of " << blockSize;
        }
    }
}

class FileBlockSinkTest : public ::testing::Test {
protected:
    [[nodiscard]] Image Read() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    test::ScratchFolder scratch_;
    std::filesystem::path path_ = scratch_.path() / "streamed.bin";
};

// Writes at most 700 bytes a call, and fails the call numbered `failAt`.
class ShortWrites final : public ForwardingFileOps {
public:
    explicit ShortWrites(int failAt) : ForwardingFileOps(SystemFileOps()), failAt_(failAt) {}
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        if (calls++ == failAt_) return PlatformErrorFromCode(test::kCodes.ioError);
        return ForwardingFileOps::write(fd, data, std::min<std::size_t>(size, 700), written);
    }
    int calls = 0;

private:
    int failAt_;
};

TEST_F(FileBlockSinkTest, WritesEveryBlockInOrderOrReportsTheFirstFailure) {
    TrackDocument doc = Generated();
    const Image expected = test::SavedImage(doc);
    ASSERT_TRUE(PrepareTrackForSave(doc));
    for (const int failAt : {-1, 0, 7}) {
        ShortWrites ops(failAt);
        int fd = -1;
        ASSERT_FALSE(ops.createNew(Utf8FromPath(path_), 0644, fd));
        FileFailure error;
        std::uint64_t written = 0;
        {
            FileBlockSink sink(ops, fd, 0, expected.size(), 4099);
            {
                Writer out(sink);
                WriteTrackFile(out, doc);
            }
            error = sink.error();
            written = sink.written();
        }
        ASSERT_FALSE(ops.close(fd));
        if (failAt < 0) {
            EXPECT_FALSE(error);
            EXPECT_EQ(written, expected.size());
            EXPECT_EQ(Read(), expected);
        } else {
            ASSERT_TRUE(error) << failAt;
            EXPECT_EQ(error->code, test::kCodes.ioError) << failAt;
            EXPECT_EQ(ops.calls, failAt + 1) << "nothing is written after a failure";
            ASSERT_LT(written, expected.size());
            EXPECT_EQ(Read(), Image(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(written)));
        }
        std::filesystem::remove(path_);
    }
}

}  // namespace
}  // namespace vk
