// Fuzz target: any byte string either fails to load with a reason, or loads;
// what loads saves, and the saved image loads again and saves to the same
// bytes (a save is a normaliser, so the second save must be a fixed point).
// The same bytes streamed in small blocks, as a file is loaded, give the same
// result to the byte offset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "trackio/block_stream.h"
#include "trackio/track_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "track_load_fuzzer: %s\n", what);
    std::abort();
}

bool SameSkips(const vk::TrackResult& a, const vk::TrackResult& b) {
    if (a.bytesAfterLastChunk != b.bytesAfterLastChunk || a.skippedChunks.size() != b.skippedChunks.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.skippedChunks.size(); ++i) {
        const vk::SkippedChunk& x = a.skippedChunks[i];
        const vk::SkippedChunk& y = b.skippedChunks[i];
        if (x.tag != y.tag || x.offset != y.offset || x.length != y.length) return false;
    }
    return true;
}

// Block sizes and read-ahead vary with the input, so that the corpus covers
// edges everywhere.
void CheckStreamedLoad(std::span<const std::uint8_t> bytes, const vk::TrackResult& whole,
                       const std::vector<std::uint8_t>& wholeSaved) {
    const std::size_t startLength = std::min<std::size_t>(4, bytes.size());
    vk::MemoryInput input(bytes.subspan(startLength));
    const vk::StreamSettings settings{1 + bytes.size() % 29, bytes.size() % 2 == 0};
    vk::BlockStream stream(input, bytes.size(), bytes.first(startLength), settings);
    vk::TrackDocument doc;
    const vk::TrackResult streamed = vk::LoadTrackStream(doc, stream);
    if (streamed.ok() != whole.ok()) Fail("a streamed load and a load in memory disagree on success");
    if (!whole.ok()) {
        if (streamed.error->code != whole.error->code || streamed.error->message() != whole.error->message()) {
            Fail("a streamed load fails for another reason than a load in memory");
        }
        return;
    }
    if (!SameSkips(streamed, whole)) Fail("a streamed load skips other parts than a load in memory");
    std::vector<std::uint8_t> saved;
    if (vk::BuildTrackImage(doc, saved).ok() != !wholeSaved.empty() || saved != wholeSaved) {
        Fail("a streamed load gives another document than a load in memory");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    vk::TrackDocument doc;
    const vk::TrackResult loaded = vk::LoadTrackImage(doc, bytes);
    if (!loaded) {
        if (loaded.error->message().empty()) Fail("a failed load gave no reason");
        CheckStreamedLoad(bytes, loaded, {});
        return 0;
    }

    std::vector<std::uint8_t> first;
    const bool built = vk::BuildTrackImage(doc, first).ok();
    CheckStreamedLoad(bytes, loaded, built ? first : std::vector<std::uint8_t>{});
    if (!built) return 0;  // only for documents past the int32 size range

    vk::TrackDocument again;
    if (!vk::LoadTrackImage(again, first)) Fail("a saved image does not load again");
    std::vector<std::uint8_t> second;
    if (!vk::BuildTrackImage(again, second)) Fail("a reloaded image does not save again");
    if (first != second) Fail("saving a reloaded image changed its bytes");
    return 0;
}
