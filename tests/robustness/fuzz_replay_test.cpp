// Runs the fuzz target's checks as an ordinary test: over generated tracks,
// over every truncation and single-byte change of a small one, and over the
// saved inputs in fuzz/corpus/ (inputs at the edges the loader guards).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "generator/track_generator.h"
#include "trackio/track_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> GeneratedImage(std::uint64_t seed, std::int32_t columns, bool terrain) {
    vk::GeneratorOptions options;
    options.seed = seed;
    options.columns = columns;
    options.terrain = terrain;
    options.terrainColumns = 3;
    options.terrainRows = 2;
    vk::TrackDocument doc = vk::GenerateTrack(options);
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(vk::BuildTrackImage(doc, image));
    return image;
}

TEST(FuzzReplay, GeneratedTracksRoundTrip) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        const auto image = GeneratedImage(seed, 3, seed % 2 == 0);
        LLVMFuzzerTestOneInput(image.data(), image.size());
    }
}

TEST(FuzzReplay, EveryTruncationAndByteFlipOfASmallTrack) {
    const auto image = GeneratedImage(7, 1, true);
    for (std::size_t length = 0; length <= image.size(); ++length) {
        LLVMFuzzerTestOneInput(image.data(), length);
    }
    for (std::size_t at = 0; at < image.size(); ++at) {
        auto changed = image;
        changed[at] = static_cast<std::uint8_t>(changed[at] ^ 0xA5);
        LLVMFuzzerTestOneInput(changed.data(), changed.size());
    }
}

TEST(FuzzReplay, SavedInputs) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VK_FUZZ_CORPUS_DIR)) {
        if (entry.path().extension() != ".vktrack") continue;
        ++replayed;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    EXPECT_GT(replayed, 0) << "no saved inputs in " << VK_FUZZ_CORPUS_DIR;
}

}  // namespace
