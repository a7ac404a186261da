// The parts of a batch that need no files: how many jobs fit in memory, and
// the progress line's text.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/batch_jobs.h"
#include "cli/batch_progress.h"

namespace vk::test {
namespace {

constexpr std::uint64_t kMB = 1'000'000;

TEST(BatchJobs, LowerTheJobsOnlyWhenTheLargestTracksWouldNotFitTogether) {
    const std::vector<std::uint64_t> sizes{100 * kMB, 100 * kMB, 10 * kMB, kMB};
    const std::uint64_t largest = TrackMemoryNeed(100 * kMB);
    struct Case {
        unsigned requested;
        std::optional<std::uint64_t> available;
        unsigned jobs;
    };
    const std::vector<Case> cases{
        {4, std::nullopt, 4},                                                    // the system does not say
        {8, std::nullopt, 4},                                                    // no more jobs than tracks
        {4, 2 * largest + TrackMemoryNeed(10 * kMB) + TrackMemoryNeed(kMB), 4},  // all fit
        {4, 2 * largest + TrackMemoryNeed(10 * kMB), 3},
        {4, 2 * largest - 1, 1},
        {4, 0, 1},  // one job runs whatever the memory
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JobsThatFit(c.requested, sizes, c.available), c.jobs)
            << c.requested << " asked, " << c.available.value_or(0) << " available";
    }
    EXPECT_GE(JobsThatFit(0, std::vector<std::uint64_t>(64, kMB), std::nullopt), 1U) << "one per hardware thread";
    EXPECT_EQ(JobsThatFit(0, {}, std::nullopt), 1U);
    EXPECT_GT(TrackMemoryNeed(100 * kMB), 200 * kMB) << "above the measured peak of 2.3x for 10 MB";
}

// Commits in a folder in memory take tens of microseconds, those that wait
// for a disk milliseconds; the pace follows the recent ones.
TEST(CommitPace, HandsOnOnlyWhileCommitsWaitForTheDisk) {
    struct Case {
        std::vector<double> seconds;
        bool handOn;
    };
    const std::vector<Case> cases{
        {{}, false},                                      // nothing known: the job commits itself
        {{0.00003, 0.00004, 0.00002}, false},             // a folder in memory
        {{0.004}, true},                                  // one commit on a disk is enough to tell
        {{0.00003, 0.00003, 0.003, 0.004, 0.005}, true},  // the disk got slow
        {{0.004, 0.00003, 0.00003, 0.00003, 0.00003, 0.00003, 0.00003, 0.00003, 0.00003, 0.00003, 0.00003},
         false},  // and fast again
    };
    for (const Case& c : cases) {
        CommitPace pace;
        for (const double s : c.seconds) pace.add(s);
        EXPECT_EQ(pace.handOn(), c.handOn) << c.seconds.size() << " commits";
    }
}

TEST(BatchProgress, SaysTracksBytesFailuresAndTime) {
    EXPECT_EQ(ProgressLine({12, 400, 3'400'000, 812'000'000, 1, 7.2}, ","),
              "12/400 tracks, 3.4/812.0 MB, 1 failed, 0:07 elapsed, about 28:32 left");
    EXPECT_EQ(ProgressLine({0, 2, 0, 1'234'500'000, 0, 0.4}, "."), "0/2 tracks, 0.0/1.234.5 MB, 0 failed, 0:00 elapsed")
        << "no time left before any byte is done";
    EXPECT_EQ(ProgressLine({2, 2, 5, 5, 0, 65}, ","), "2/2 tracks, 0.0/0.0 MB, 0 failed, 1:05 elapsed");
    EXPECT_EQ(ClockTime(3723), "1:02:03");
}

}  // namespace
}  // namespace vk::test
