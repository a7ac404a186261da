// Runs the fuzz targets' checks as ordinary tests: over generated tracks, over
// every truncation and single-byte change of a small one, and over the saved
// inputs of each target (inputs at the edges that the loader and the
// optimizer guard, and whatever fuzzing found once it was fixed).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "generator/track_generator.h"
#include "trackio/track_file.h"

namespace {

using Check = std::function<void(std::span<const std::uint8_t>)>;

void BothChecks(std::span<const std::uint8_t> bytes) {
    vk::fuzz::CheckTrackLoad(bytes);
    vk::fuzz::CheckTrackOptimize(bytes);
}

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

TEST(FuzzReplay, GeneratedTracksPassBothChecks) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        BothChecks(GeneratedImage(seed, 3, seed % 2 == 0));
    }
}

TEST(FuzzReplay, EveryTruncationAndByteFlipOfASmallTrack) {
    const auto image = GeneratedImage(7, 1, true);
    for (std::size_t length = 0; length <= image.size(); ++length) {
        BothChecks(std::span<const std::uint8_t>(image).first(length));
    }
    for (std::size_t at = 0; at < image.size(); ++at) {
        auto changed = image;
        changed[at] = static_cast<std::uint8_t>(changed[at] ^ 0xA5);
        BothChecks(changed);
    }
}

TEST(FuzzReplay, SavedInputs) {
    const struct {
        const char* folder;
        Check check;
    } corpora[] = {
        {VK_FUZZ_LOAD_CORPUS_DIR, vk::fuzz::CheckTrackLoad},
        {VK_FUZZ_OPTIMIZE_CORPUS_DIR, BothChecks},
    };
    for (const auto& corpus : corpora) {
        int replayed = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus.folder)) {
            if (entry.path().extension() != ".vktrack") continue;
            ++replayed;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            corpus.check(bytes);
        }
        EXPECT_GT(replayed, 0) << "no saved inputs in " << corpus.folder;
    }
}

}  // namespace
