// Hostile counts, lengths and grid sizes in tiny files must fail fast without
// allocating for them. Each load runs in a child process whose address space
// is capped a few megabytes above what it already uses, so an allocation that
// the file cannot justify kills the child instead of passing unnoticed.
// Files that are large for what they hold (millions of tiny chunks or
// records) load, and `strutwise` reports and saves them, within twice their
// size and 64 MB, with notes that stay small.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/scratch_folder.h"
#include "trackio/track_file.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr std::int32_t kHuge = 2147483647;

using vk::test::Bytes;

// A header that announces one top-level chunk, followed by `chunk`.
std::vector<std::uint8_t> FileWith(const Bytes& chunk) {
    Bytes file;
    file.tag("VRKS").i32(0).zeros(4).zeros(16).i32(1);
    file.append(chunk);
    file.zeros(200 - std::min<std::size_t>(200, file.size()));  // some slack to read into
    return file.data();
}

// A list chunk whose record count is `count` and which then ends.
Bytes ListChunk(const char* tag, std::int32_t count) {
    Bytes b;
    b.tag(tag).i32(40).zeros(16).i32(count);
    return b;
}

long AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// Loads `image` in a child limited to its current address space plus `slack`
// bytes. Returns the child's exit status: 0 when the load failed cleanly,
// 3 when it succeeded, anything else when the child died (out of memory).
int LoadUnderCap(const std::vector<std::uint8_t>& image, long slack) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit cap{static_cast<rlim_t>(AddressSpaceInUse() + slack),
                         static_cast<rlim_t>(AddressSpaceInUse() + slack)};
        setrlimit(RLIMIT_AS, &cap);
        vk::TrackDocument doc;
        const vk::TrackResult result = vk::LoadTrackImage(doc, image);
        _exit(result ? 3 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct HostileCase {
    const char* name;
    Bytes chunk;
};

std::vector<HostileCase> HostileCases() {
    std::vector<HostileCase> cases;
    for (const char* tag : {"BEZR", "FUND", "RASC", "FREN", "TUBE", "CATW", "SCEN", "SCOB"}) {
        cases.push_back({tag, ListChunk(tag, kHuge)});
    }
    Bytes trck;
    trck.tag("TRCK").i32(0).i32(0).i32(kHuge).i32(0);
    cases.push_back({"TRCK records", trck});
    Bytes segm;
    segm.tag("SEGM").i32(0).i32(kHuge).zeros(17);
    cases.push_back({"SEGM records", segm});
    Bytes info;
    info.tag("INFO").i32(0).zeros(16).i32(kHuge);
    cases.push_back({"INFO text", info});
    Bytes envc;
    envc.tag("ENVC").i32(0).zeros(16).i32(kHuge);
    cases.push_back({"ENVC text", envc});
    Bytes rascEntries;
    rascEntries.tag("RASC").i32(0).zeros(16).i32(1).i32(kHuge);
    cases.push_back({"RASC entries", rascEntries});
    Bytes scobText;
    scobText.tag("SCOB").i32(0).zeros(16).i32(1).i32(kHuge);
    cases.push_back({"SCOB text", scobText});
    Bytes grid;  // 65,535 x 65,535 cells: 16 GiB of singles announced in a tiny file
    grid.tag("TERA").i32(0).i32(65535).i32(65535).zeros(8).i32(0).zeros(4).i32(0).zeros(9).i32(0).zeros(20);
    cases.push_back({"TERA grid", grid});
    Bytes overflowGrid;  // a product that wraps to a small number in 32 bits
    overflowGrid.tag("TERA").i32(0).i32(65536).i32(65537).zeros(8).i32(0).zeros(4).i32(0).zeros(9).i32(0).zeros(20);
    cases.push_back({"TERA grid product past 32 bits", overflowGrid});
    return cases;
}

TEST(MemoryBound, HostileCountsFailWithoutAllocating) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address-space cap cannot work beside ASan's shadow memory";
    constexpr long kSlack = 16L << 20;  // 16 MiB over what the process already maps
    for (const HostileCase& c : HostileCases()) {
        EXPECT_EQ(LoadUnderCap(FileWith(c.chunk), kSlack), 0) << c.name;
    }
}

TEST(MemoryBound, CapLeavesRoomForAnHonestLoad) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address-space cap cannot work beside ASan's shadow memory";
    // A real track of about 2 MB loads under a cap of a few times its size,
    // so the hostile cases above fail for their counts, not for the cap.
    vk::TrackDocument doc;
    doc.tube.tubes.resize(40000);
    doc.fren.freeNodes.resize(20000);
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(vk::BuildTrackImage(doc, image));
    const long slack = 16L << 20;
    EXPECT_EQ(LoadUnderCap(image, slack + 3 * static_cast<long>(image.size())), 3);
}

// ---- Files large for what they hold -------------------------------------

namespace fs = std::filesystem;

constexpr long kMiB = 1L << 20;

// Writes a file piece by piece, so that this process stays small: a child
// inherits its resident pages, and they would count against the child's cap.
class FileWriter {
public:
    explicit FileWriter(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}
    void put(const Bytes& bytes) {
        out_.write(reinterpret_cast<const char*>(bytes.data().data()), static_cast<std::streamsize>(bytes.size()));
    }
    void repeat(const Bytes& bytes, long times) {
        Bytes many;
        const long perPiece = std::max<long>(1, kMiB / static_cast<long>(bytes.size()));
        for (long i = 0; i < perPiece; ++i) many.append(bytes);
        for (long done = 0; done < times;) {
            const long now = std::min(perPiece, times - done);
            if (now == perPiece) {
                put(many);
            } else {
                for (long i = 0; i < now; ++i) put(bytes);
            }
            done += now;
        }
    }

private:
    std::ofstream out_;
};

Bytes Header(long topLevelCount) {
    Bytes b;
    b.tag("VRKS").i32(0).zeros(4).zeros(16).i32(static_cast<std::int32_t>(topLevelCount));
    return b;
}

Bytes EmptyUnknown(const char* tag) {
    Bytes b;
    b.tag(tag).i32(0);
    return b;
}

// "RASC" with `count` records of no entries, 4 bytes each; with `sparse` the
// records are a hole in the file that takes no disk.
void WriteEmptyRascRecords(const fs::path& path, long count, bool sparse) {
    {
        FileWriter out(path);
        Bytes head = Header(1);
        head.tag("RASC").i32(0).zeros(16).i32(static_cast<std::int32_t>(count));
        out.put(head);
        if (!sparse) out.repeat(Bytes().i32(0), count);
    }
    // The records (all zero) and 16 reserved bytes and the child count.
    fs::resize_file(path, 32 + 28 + 4 * static_cast<std::uintmax_t>(count) + 20);
}

struct LargeHostileFile {
    const char* name;
    std::function<void(const fs::path&)> write;
};

std::vector<LargeHostileFile> LargeHostileFiles() {
    constexpr long k20MB = 20'000'000;
    return {
        {"2.5 M empty unknown chunks",
         [](const fs::path& path) {
             FileWriter out(path);
             out.put(Header(k20MB / 8));
             out.repeat(EmptyUnknown("ZZZZ"), k20MB / 8);
         }},
        {"empty unknown chunks of two tags in turn",
         [](const fs::path& path) {
             FileWriter out(path);
             out.put(Header(k20MB / 8));
             out.repeat(Bytes().append(EmptyUnknown("YYYY")).append(EmptyUnknown("ZZZZ")), k20MB / 16);
         }},
        {"known chunks one after another",
         [](const fs::path& path) {
             FileWriter out(path);
             out.put(Header(k20MB / 32));
             out.repeat(Bytes().tag("INFO").i32(24).zeros(16).i32(0).i32(0), k20MB / 32);
         }},
        {"segment records without a block",
         [](const fs::path& path) {
             FileWriter out(path);
             const long count = k20MB / 33;
             Bytes head = Header(1);
             head.tag("SEGM").i32(0).i32(static_cast<std::int32_t>(count)).flag(false).zeros(16);
             out.put(head);
             out.repeat(Bytes().i32(5).flag(false).i24(0).i24(0).i24(0).flag(false).zeros(15), count);
             out.put(Bytes().zeros(16).i32(0));
         }},
        {"5 M empty RASC records", [](const fs::path& path) { WriteEmptyRascRecords(path, k20MB / 4, false); }},
        {"a sparse 200 MB file of empty RASC records",
         [](const fs::path& path) { WriteEmptyRascRecords(path, 10 * k20MB / 4, true); }},
    };
}

struct ChildRun {
    int status = -1;     // the exit code, or 128 + the signal
    long peakBytes = 0;  // the child's largest resident set
};

// Runs `work` in a child process and measures its peak resident memory. The
// address space is capped far above the bound, only so that a fault cannot
// take the machine's memory before the check sees it.
ChildRun InChild(const std::function<void()>& work, long addressSpaceCap) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit cap{static_cast<rlim_t>(addressSpaceCap), static_cast<rlim_t>(addressSpaceCap)};
        setrlimit(RLIMIT_AS, &cap);
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss * 1024L};
}

// `strutwise ARGS` with stdout and stderr into files.
void RunStrutwise(std::vector<std::string> args, const fs::path& out, const fs::path& err) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(outFd, 1);
    dup2(errFd, 2);
    args.insert(args.begin(), STRUTWISE_BINARY);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(STRUTWISE_BINARY, argv.data());
    _exit(127);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LargeHostileFileTest : public ::testing::Test {
protected:
    vk::test::ScratchFolder scratch_;
    fs::path folder_ = scratch_.path();
};

TEST_F(LargeHostileFileTest, LoadReportAndSaveStayWithinTwiceTheFileAndNotesWithin64KB) {
    if (kAddressSanitizer) GTEST_SKIP() << "ASan's shadow memory and quarantine are not the program's";
    constexpr std::size_t kMostNoteBytes = std::size_t{64} * 1024;
    const fs::path track = folder_ / "hostile.vktrack";
    const fs::path out = folder_ / "stdout";
    const fs::path err = folder_ / "stderr";
    for (const LargeHostileFile& file : LargeHostileFiles()) {
        file.write(track);
        const auto size = static_cast<long>(fs::file_size(track));
        const long bound = 2 * size + 64 * kMiB;
        const long addressSpaceCap = 4 * size + 1024 * kMiB;

        const ChildRun load = InChild(
            [&] {
                vk::TrackDocument doc;
                _exit(vk::LoadTrackFile(doc, track.string()) ? 0 : 1);
            },
            addressSpaceCap);
        EXPECT_EQ(load.status, 0) << file.name << ": the load";
        EXPECT_LE(load.peakBytes, bound) << file.name << ": the load, " << size << " bytes on disk";

        struct Command {
            std::vector<std::string> args;
            fs::path notes;  // where the notes go
        };
        const std::vector<Command> commands = {
            {{"info", track.string()}, out},
            {{"info", track.string(), "--json"}, out},
            {{"resave", track.string(), "-o", (folder_ / "resaved").string()}, err},
        };
        for (const Command& command : commands) {
            const std::string what = std::string(file.name) + ": strutwise " + command.args[0] +
                                     (command.args.size() > 2 ? " " + command.args[2] : "");
            const ChildRun run = InChild([&] { RunStrutwise(command.args, out, err); }, addressSpaceCap);
            EXPECT_EQ(run.status, 0) << what << "\n" << ReadText(err);
            EXPECT_LE(run.peakBytes, bound) << what << ", " << size << " bytes on disk";
            // info's table lists at most a thousand chunks and its notes; the
            // JSON lists at most a thousand of each list.
            EXPECT_LE(fs::file_size(out), 512U * 1024) << what;
            const std::string text = ReadText(command.notes);
            const std::size_t notSaved = text.find("\nNot saved\n");
            const std::size_t noteBytes = command.notes == err            ? text.size()
                                          : notSaved == std::string::npos ? 0
                                                                          : text.size() - notSaved;
            EXPECT_LE(noteBytes, kMostNoteBytes) << what;
        }
        fs::remove(folder_ / "resaved.vktrack");
    }
}

}  // namespace
