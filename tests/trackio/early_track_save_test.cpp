// A save begun before the document is final: whatever changes after the
// split, the file is the one a plain save of the final document makes; a
// change before the split, a failed write and an abandoned save all leave the
// target as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "fileio/utf8_path.h"
#include "generator/track_generator.h"
#include "tests/support/sample_document.h"
#include "tests/support/scratch_folder.h"
#include "tests/trackio/platform_codes.h"
#include "trackio/early_track_save.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using Image = std::vector<std::uint8_t>;

class EarlyTrackSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = Utf8FromPath(dir_ / "coaster.vktrack");
        std::ofstream(dir_ / "coaster.vktrack", std::ios::binary) << "old";
    }

    [[nodiscard]] Image Target() const {
        std::ifstream in(dir_ / "coaster.vktrack", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    [[nodiscard]] std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    [[nodiscard]] bool TargetUntouched() const { return Target() == Image{'o', 'l', 'd'} && FileCount() == 1; }

    test::ScratchFolder scratch_;
    fs::path dir_ = scratch_.path();
    std::string target_;
};

TrackDocument Generated() {
    GeneratorOptions options;
    options.columns = 120;
    options.terrain = true;
    return GenerateTrack(options);
}

struct Change {
    const char* name;
    const char* firstChanging;
    std::function<void(TrackDocument&)> apply;
};

TEST_F(EarlyTrackSaveTest, SavesWhatAPlainSaveOfTheFinalDocumentWould) {
    const std::vector<Change> changes{
        {"tubes removed", "TUBE", [](TrackDocument& d) { d.tube.tubes.resize(d.tube.tubes.size() / 3); }},
        {"tubes added", "TUBE",
         [](TrackDocument& d) { d.tube.tubes.insert(d.tube.tubes.end(), d.tube.tubes.begin(), d.tube.tubes.end()); }},
        {"nothing", "TUBE", [](TrackDocument&) {}},
        {"all but the header", "TRCK", [](TrackDocument& d) { d.info.infoText += " and more"; }},
        {"the last chunk", "ENVC", [](TrackDocument& d) { d.envc.environment.text1 = "a longer dusk"; }},
        {"no chunk of that kind", "NONE", [](TrackDocument&) {}},
    };
    for (const TrackDocument& start : {test::MakeRichDocument(), Generated()}) {
        for (const Change& change : changes) {
            TrackDocument doc = start;
            EarlyTrackSave save(doc, target_, change.firstChanging, SystemFileOps(), 0);
            change.apply(doc);
            const TrackResult result = save.finish();
            ASSERT_TRUE(result) << change.name << ": " << result.error->message();
            EXPECT_EQ(Target(), test::SavedImage(doc)) << change.name;
            EXPECT_EQ(FileCount(), 1U) << change.name;
        }
    }
}

// Holds the first write until released, and tells when it has come: by then
// the early part, a single block here, has been built and handed over.
class GatedWrites final : public ForwardingFileOps {
public:
    GatedWrites() : ForwardingFileOps(SystemFileOps()) {}
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        std::unique_lock lock(mutex_);
        if (!built_) {
            built_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
        lock.unlock();
        return ForwardingFileOps::write(fd, data, size, written);
    }
    void waitUntilBuilt() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return built_; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool built_ = false;
    bool released_ = false;
};

TEST_F(EarlyTrackSaveTest, AChangeBeforeTheSplitIsNeverPutInPlace) {
    // The free nodes are saved before the tubes: already written. The file
    // then comes out longer or shorter than its sizes say.
    const std::vector<Change> changes{
        {"shortened", "TUBE", [](TrackDocument& d) { d.fren.freeNodes.pop_back(); }},
        {"lengthened", "TUBE", [](TrackDocument& d) { d.fren.freeNodes.push_back(d.fren.freeNodes.back()); }},
    };
    for (const Change& change : changes) {
        TrackDocument doc = Generated();
        GatedWrites ops;
        EarlyTrackSave save(doc, target_, change.firstChanging, ops, 0);
        ops.waitUntilBuilt();
        change.apply(doc);
        ops.release();
        const TrackResult result = save.finish();
        ASSERT_FALSE(result) << change.name;
        EXPECT_EQ(result.error->code, TrackErrorCode::InconsistentDocument) << change.name;
        EXPECT_TRUE(TargetUntouched()) << change.name;
    }
}

// The system's writes, failing from the call numbered `failAt` on.
class FailingWrites final : public ForwardingFileOps {
public:
    explicit FailingWrites(int failAt) : ForwardingFileOps(SystemFileOps()), failAt_(failAt) {}
    FileFailure write(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        if (calls_++ >= failAt_) return PlatformErrorFromCode(test::kCodes.diskFull);
        return ForwardingFileOps::write(fd, data, size, written);
    }
    FileFailure writeAt(int fd, std::uint64_t offset, const std::uint8_t* data, std::size_t size,
                        std::size_t& written) override {
        if (calls_++ >= failAt_) return PlatformErrorFromCode(test::kCodes.diskFull);
        return ForwardingFileOps::writeAt(fd, offset, data, size, written);
    }

private:
    int failAt_;
    int calls_ = 0;
};

TEST_F(EarlyTrackSaveTest, AFailedWriteOrAnAbandonedSaveLeavesTheTargetAsItWas) {
    // The early part, the late part, and the mending of the sizes.
    for (const int failAt : {0, 1, 2}) {
        TrackDocument doc = Generated();
        FailingWrites ops(failAt);
        EarlyTrackSave save(doc, target_, "TUBE", ops, 0);
        doc.tube.tubes.pop_back();
        const TrackResult result = save.finish();
        ASSERT_FALSE(result) << failAt;
        EXPECT_EQ(result.error->message(), "the disk is full") << failAt;
        ASSERT_TRUE(result.error->system) << failAt;
        EXPECT_EQ(result.error->system->code, test::kCodes.diskFull) << failAt;
        EXPECT_TRUE(TargetUntouched()) << failAt;
    }
    {
        TrackDocument doc = Generated();
        EarlyTrackSave save(doc, target_, "TUBE", SystemFileOps(), 0);
    }
    EXPECT_TRUE(TargetUntouched()) << "a save never finished";
}

}  // namespace
}  // namespace vk
