// How many tracks a batch optimizes at once: as many as asked (by default
// one per hardware thread), fewer when the largest tracks would not fit in
// the machine's memory together.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace vk {

// The memory that loading, optimizing and saving a track of `fileSize` bytes
// takes at its peak: measured at 2.3x the file for 10 MB tracks and under 1x
// for 100 MB ones (docs/performance.md), plus the blocks of the early save.
std::uint64_t TrackMemoryNeed(std::uint64_t fileSize);

// The jobs to run: `requested` (0: one per hardware thread), no more than
// there are tracks, and no more than the largest tracks (`sizesLargestFirst`)
// that fit together in `available` memory; at least one.
unsigned JobsThatFit(unsigned requested, const std::vector<std::uint64_t>& sizesLargestFirst,
                     std::optional<std::uint64_t> available);

// The threads that commit the tracks that `jobs` jobs write (flush each to
// the disk and rename it into place), so that the jobs go on meanwhile:
// several per job, since a disk finishes flushes sooner when it has several
// at once (measured in docs/performance.md).
unsigned CommitThreads(unsigned jobs);

// Whether a job hands its next commit to a commit thread or makes it itself.
// Handing on costs two wake-ups of threads, which pays for a commit that
// waits for a disk (a millisecond and more) but not for one in a folder in
// memory (tens of microseconds), where it made the batch a tenth slower. The
// measure is an average that follows the recent commits. Any thread.
class CommitPace {
public:
    static constexpr double kWorthHandingOn = 0.0005;  // seconds

    void add(double seconds);
    [[nodiscard]] bool handOn() const;

private:
    mutable std::mutex mutex_;
    bool measured_ = false;
    double average_ = 0;
};

}  // namespace vk
