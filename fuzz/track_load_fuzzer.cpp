// Fuzz target: any byte string either fails to load with a reason, or loads;
// what loads saves, and the saved image loads again and saves to the same
// bytes (a save is a normaliser, so the second save must be a fixed point).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "trackio/track_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "track_load_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vk::TrackDocument doc;
    const vk::TrackResult loaded = vk::LoadTrackImage(doc, std::span<const std::uint8_t>(data, size));
    if (!loaded) {
        if (loaded.error->message().empty()) Fail("a failed load gave no reason");
        return 0;
    }

    std::vector<std::uint8_t> first;
    if (!vk::BuildTrackImage(doc, first)) return 0;  // only for documents past the int32 size range

    vk::TrackDocument again;
    if (!vk::LoadTrackImage(again, first)) Fail("a saved image does not load again");
    std::vector<std::uint8_t> second;
    if (!vk::BuildTrackImage(again, second)) Fail("a reloaded image does not save again");
    if (first != second) Fail("saving a reloaded image changed its bytes");
    return 0;
}
