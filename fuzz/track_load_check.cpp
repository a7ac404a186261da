// The loader's fuzz checks: any byte string either fails to load with a
// reason, or loads; what loads saves, and the saved image loads again and
// saves to the same bytes (a save is a normaliser, so the second save must be
// a fixed point). The same bytes streamed in blocks, as a file is loaded, give
// the same result to the byte offset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fileio/block_stream.h"
#include "fuzz/fuzz_checks.h"
#include "trackio/track_file.h"

namespace vk::fuzz {

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("track_load_check", what); }

bool SameSkips(const TrackResult& a, const TrackResult& b) {
    if (a.bytesAfterLastChunk != b.bytesAfterLastChunk || a.skippedChunks.size() != b.skippedChunks.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.skippedChunks.size(); ++i) {
        const SkippedChunk& x = a.skippedChunks[i];
        const SkippedChunk& y = b.skippedChunks[i];
        if (x.tag != y.tag || x.offset != y.offset || x.length != y.length) return false;
    }
    return true;
}

// A hash of the whole input, eight bytes at a step: cheap next to a load,
// and it changes with every mutation.
std::uint64_t InputHash(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xCBF29CE484222325U ^ bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, std::min<std::size_t>(8, bytes.size() - at));
        hash = (hash ^ word) * 0x100000001B3U;
        hash ^= hash >> 31U;
    }
    return hash;
}

// How the streamed load reads an input, chosen by its hash so that a saved
// input replays the same way. Each block costs a little, so most inputs are
// cut into 1 to 64 blocks, whose edges still fall anywhere in a field as
// lengths vary; one in 32 is read in blocks of 1 to 29 bytes, an edge in
// every few bytes. One in 128 is read ahead on a thread, in about 8 blocks so
// that the ring wraps: in blocks of a few bytes every one of them would cost
// a hand-over between the threads.
StreamSettings SampledSettings(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = InputHash(bytes);
    const auto pick = [&hash](std::size_t n) {
        const auto picked = static_cast<std::size_t>(hash % n);
        hash /= n;
        return picked;
    };
    const std::size_t blocks = 1 + pick(64);
    const std::size_t tinyBlock = 1 + pick(29);
    const bool tiny = pick(32) == 0;
    const bool readAhead = pick(128) == 0;
    if (readAhead) return {bytes.size() / 8 + 1, true};
    return {tiny ? tinyBlock : bytes.size() / blocks + 1, false};
}

// The images that one input's checks build, kept from one input to the next:
// under AddressSanitizer every fresh buffer costs page faults, a good part of
// the time of a small input.
struct Images {
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> streamed;
    std::vector<std::uint8_t> second;
};

// `wholeSaved` is the image that the load in memory saved to, or null when
// it failed or its document could not be saved.
void CheckStreamedLoad(std::span<const std::uint8_t> bytes, const TrackResult& whole,
                       const std::vector<std::uint8_t>* wholeSaved, std::vector<std::uint8_t>& saved) {
    const std::size_t startLength = std::min<std::size_t>(4, bytes.size());
    MemoryInput input(bytes.subspan(startLength));
    BlockStream stream(input, bytes.size(), bytes.first(startLength), SampledSettings(bytes));
    TrackDocument doc;
    const TrackResult streamed = LoadTrackStream(doc, stream);
    if (streamed.ok() != whole.ok()) Fail("a streamed load and a load in memory disagree on success");
    if (!whole.ok()) {
        if (streamed.error->code != whole.error->code || streamed.error->message() != whole.error->message()) {
            Fail("a streamed load fails for another reason than a load in memory");
        }
        return;
    }
    if (!SameSkips(streamed, whole)) Fail("a streamed load skips other parts than a load in memory");
    const bool built = BuildTrackImage(doc, saved).ok();
    if (built != (wholeSaved != nullptr) || (built && saved != *wholeSaved)) {
        Fail("a streamed load gives another document than a load in memory");
    }
}

}  // namespace

void CheckTrackLoad(std::span<const std::uint8_t> bytes) {
    static Images images;
    TrackDocument doc;
    const TrackResult loaded = LoadTrackImage(doc, bytes);
    if (!loaded) {
        if (loaded.error->message().empty()) Fail("a failed load gave no reason");
        CheckStreamedLoad(bytes, loaded, nullptr, images.streamed);
        return;
    }

    const bool built = BuildTrackImage(doc, images.first).ok();
    CheckStreamedLoad(bytes, loaded, built ? &images.first : nullptr, images.streamed);
    if (!built) return;  // only for documents past the int32 size range

    // An input that is saved as it came is its own reload.
    if (std::equal(images.first.begin(), images.first.end(), bytes.begin(), bytes.end())) return;
    TrackDocument again;
    if (!LoadTrackImage(again, images.first)) Fail("a saved image does not load again");
    if (!BuildTrackImage(again, images.second)) Fail("a reloaded image does not save again");
    if (images.first != images.second) Fail("saving a reloaded image changed its bytes");
}

}  // namespace vk::fuzz
