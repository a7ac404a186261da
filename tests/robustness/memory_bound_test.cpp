// Hostile counts, lengths and grid sizes in tiny files must fail fast without
// allocating for them. Each load runs in a child process whose address space
// is capped a few megabytes above what it already uses, so an allocation that
// the file cannot justify kills the child instead of passing unnoticed.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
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

}  // namespace
