// The steps of `strutwise optimize` timed one by one, in a process of its own
// so that every step meets fresh memory as the command does:
//   optimize_steps IN.vktrack OUT.vktrack [--no-flush | --no-writeback]
// prints one line of milliseconds per step. --no-flush skips the save's flush
// to the disk, to show what the flush alone costs; such a save is not safe
// and is for this measurement only. --no-writeback leaves out the request to
// start writing each block to the disk at once. Run it several times and take
// medians.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "optimizer/optimizer.h"
#include "trackio/atomic_file.h"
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
    int flush(int fd) override {
        if (!flush_) return 0;
        const Clock::time_point start = Clock::now();
        const int flushed = ForwardingFileOps::flush(fd);
        flushMilliseconds += MillisecondsSince(start);
        return flushed;
    }
    int flushFolder(const std::string& file) override { return flush_ ? ForwardingFileOps::flushFolder(file) : 0; }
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
    const bool option = argc == 4;
    const bool flush = !(option && std::strcmp(argv[3], "--no-flush") == 0);
    const bool writeback = !(option && std::strcmp(argv[3], "--no-writeback") == 0);
    if (argc != 3 && flush && writeback) {
        std::fprintf(stderr, "usage: optimize_steps IN.vktrack OUT.vktrack [--no-flush | --no-writeback]\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    vk::TrackDocument doc;

    Clock::time_point step = Clock::now();
    vk::LargeBuffer file;
    if (vk::TrackResult read = vk::ReadWholeFile(argv[1], file); !read) return Fail(read);
    const double read = MillisecondsSince(step);

    step = Clock::now();
    if (vk::TrackResult loaded = vk::LoadTrackImage(doc, file.span()); !loaded) return Fail(loaded);
    file = vk::LargeBuffer{};  // as LoadTrackFile drops it
    const double parse = MillisecondsSince(step);

    step = Clock::now();
    vk::OptimizeSupports(doc);
    const double optimize = MillisecondsSince(step);

    // The save as SaveTrackFile does it, streamed: the build and the write
    // overlap, so they are one step; the wait in the flush is shown apart.
    step = Clock::now();
    TimedFlush timedFlush(flush, writeback);
    if (vk::TrackResult ready = vk::PrepareTrackForSave(doc); !ready) return Fail(ready);
    const vk::TrackResult saved = vk::WriteFileAtomically(
        vk::SavedTrackFileName(argv[2]), static_cast<std::uint64_t>(doc.headerSize) + 8,
        [&doc](vk::Writer& out) {
            vk::WriteTrackFile(out, doc);
            return vk::TrackResult{};
        },
        timedFlush);
    if (!saved) return Fail(saved);
    const double save = MillisecondsSince(step);

    std::printf("read %.1f  parse %.1f  optimize %.1f  save %.1f (flush %.1f)  total %.1f ms\n", read, parse, optimize,
                save, timedFlush.flushMilliseconds, MillisecondsSince(start));
    return 0;
}
