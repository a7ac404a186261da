// The steps of `strutwise optimize` timed one by one, in a process of its own
// so that every step meets fresh memory as the command does:
//   optimize_steps IN.vktrack OUT.vktrack [--no-flush | --no-writeback] [--no-read-ahead] [--block-kib=N]
// prints one line of milliseconds per step. --no-flush skips the save's flush
// to the disk, to show what the flush alone costs; such a save is not safe
// and is for this measurement only. --no-writeback leaves out the request to
// start writing each block to the disk at once. --no-read-ahead reads the
// load's blocks on the decoding thread, --block-kib sets their size (carry
// room included). Run it several times and take medians.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "fileio/atomic_file.h"
#include "optimizer/optimizer.h"
#include "trackio/track_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The system's file calls, with the time spent in the flushes measured, or
// the flushes or the early writeback left out.
class TimedFlush final : public vk::ForwardingFileOps {
public:
    TimedFlush(bool flush, bool writeback)
        : ForwardingFileOps(vk::SystemFileOps()), flush_(flush), writeback_(writeback) {}
    void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) override {
        if (writeback_) ForwardingFileOps::startWriteback(fd, offset, length);
    }
    vk::FileFailure flush(int fd) override {
        if (!flush_) return {};
        const Clock::time_point start = Clock::now();
        vk::FileFailure flushed = ForwardingFileOps::flush(fd);
        flushMilliseconds += MillisecondsSince(start);
        return flushed;
    }
    vk::FileFailure flushFolder(const std::string& file) override {
        return flush_ ? ForwardingFileOps::flushFolder(file) : vk::FileFailure{};
    }
    double flushMilliseconds = 0;

private:
    bool flush_;
    bool writeback_;
};

int Fail(const vk::TrackResult& result) {
    std::fprintf(stderr, "%s\n", result.error->message().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool flush = true;
    bool writeback = true;
    vk::StreamSettings streamSettings;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-flush") == 0) {
            flush = false;
        } else if (std::strcmp(argv[i], "--no-writeback") == 0) {
            writeback = false;
        } else if (std::strcmp(argv[i], "--no-read-ahead") == 0) {
            streamSettings.readAhead = false;
        } else if (std::strncmp(argv[i], "--block-kib=", 12) == 0) {
            streamSettings.blockSize = std::stoul(argv[i] + 12) * 1024 - vk::kLongestPiece;
        } else {
            argc = 0;
        }
    }
    if (argc < 3 || (!flush && !writeback)) {
        std::fprintf(stderr,
                     "usage: optimize_steps IN.vktrack OUT.vktrack [--no-flush | --no-writeback] "
                     "[--no-read-ahead] [--block-kib=N]\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    vk::TrackDocument doc;

    // Reading and decoding overlap in a streamed load: one step.
    Clock::time_point step = Clock::now();
    if (vk::TrackResult loaded = vk::LoadTrackFile(doc, argv[1], nullptr, streamSettings); !loaded) {
        return Fail(loaded);
    }
    const double load = MillisecondsSince(step);

    step = Clock::now();
    vk::OptimizeSupports(doc);
    const double optimize = MillisecondsSince(step);

    // The save as SaveTrackFile does it, streamed: the build and the write
    // overlap, so they are one step; the wait in the flush is shown apart.
    step = Clock::now();
    TimedFlush timedFlush(flush, writeback);
    const vk::TrackResult saved = vk::SaveTrackFile(doc, argv[2], timedFlush);
    if (!saved) return Fail(saved);
    const double save = MillisecondsSince(step);

    std::printf("load %.1f  optimize %.1f  save %.1f (flush %.1f)  total %.1f ms\n", load, optimize, save,
                timedFlush.flushMilliseconds, MillisecondsSince(start));
    return 0;
}
