// The number of jobs of a batch.
#include "cli/batch_jobs.h"

#include <algorithm>
#include <thread>

namespace vk {

std::uint64_t TrackMemoryNeed(std::uint64_t fileSize) {
    constexpr std::uint64_t kFixed = std::uint64_t{16} << 20;
    return fileSize / 2 * 5 + kFixed;
}

unsigned JobsThatFit(unsigned requested, const std::vector<std::uint64_t>& sizesLargestFirst,
                     std::optional<std::uint64_t> available) {
    unsigned jobs = requested != 0 ? requested : std::max(1U, std::thread::hardware_concurrency());
    if (sizesLargestFirst.size() < jobs) jobs = std::max(1U, static_cast<unsigned>(sizesLargestFirst.size()));
    if (!available) return jobs;
    std::uint64_t needed = 0;
    for (unsigned fit = 0; fit < jobs; ++fit) {
        needed += TrackMemoryNeed(sizesLargestFirst[fit]);
        if (needed > *available) return std::max(1U, fit);
    }
    return jobs;
}

unsigned CommitThreads(unsigned jobs) {
    constexpr unsigned kPerJob = 4;
    // A bound on the saves in flight, each of which has a temporary file to
    // remove on an interruption: the jobs' own, these threads' and as many
    // waiting for them.
    constexpr unsigned kMost = 64;
    return std::min(kMost, std::max(1U, jobs) * kPerJob);
}

void CommitPace::add(double seconds) {
    const std::lock_guard lock(mutex_);
    average_ = measured_ ? 0.8 * average_ + 0.2 * seconds : seconds;
    measured_ = true;
}

bool CommitPace::handOn() const {
    const std::lock_guard lock(mutex_);
    return average_ >= kWorthHandingOn;
}

}  // namespace vk
