// The steps of `strutwise optimize` timed one by one, in a process of its own
// so that every step meets fresh memory as the command does:
//   optimize_steps IN.vktrack OUT.vktrack [--no-flush]
// prints one line of milliseconds per step. --no-flush skips the save's flush
// to the disk, to show what the flush alone costs; such a save is not safe
// and is for this measurement only. Run it several times and take medians.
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

// The system's file calls, less the flush.
class WithoutFlush final : public vk::ForwardingFileOps {
public:
    WithoutFlush() : ForwardingFileOps(vk::SystemFileOps()) {}
    int flush(int /*fd*/) override { return 0; }
    int flushFolder(const std::string& /*file*/) override { return 0; }
};

int Fail(const vk::TrackResult& result) {
    std::fprintf(stderr, "%s\n", result.error->message().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool flush = !(argc == 4 && std::strcmp(argv[3], "--no-flush") == 0);
    if (argc != 3 && flush) {
        std::fprintf(stderr, "usage: optimize_steps IN.vktrack OUT.vktrack [--no-flush]\n");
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

    step = Clock::now();
    vk::LargeBuffer image;
    if (vk::TrackResult built = vk::BuildTrackImage(doc, image); !built) return Fail(built);
    const double build = MillisecondsSince(step);

    step = Clock::now();
    WithoutFlush withoutFlush;
    vk::FileOps& ops = flush ? vk::SystemFileOps() : withoutFlush;
    if (vk::TrackResult written = vk::WriteFileAtomically(vk::SavedTrackFileName(argv[2]), image.span(), ops);
        !written) {
        return Fail(written);
    }
    const double write = MillisecondsSince(step);

    std::printf("read %.1f  parse %.1f  optimize %.1f  build %.1f  %s %.1f  total %.1f ms\n", read, parse, optimize,
                build, flush ? "write+flush+rename" : "write+rename", write, MillisecondsSince(start));
    return 0;
}
