// Load and save of a large track in memory, against a memcpy of as many bytes:
// the codec's ceiling, since both only move the bytes once. The copies into
// fresh memory show what the first touch of new pages adds, in 4 KiB pages
// (a std::vector) and in the huge pages of a LargeBuffer. The loads of the
// same track from a file (in the page cache) compare the streamed load, with
// and without read-ahead and by block size, with a read of the whole file
// followed by a load of the image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/large_block.h"
#include "large_document.h"
#include "trackio/track_file.h"

namespace {

struct Fixture {
    vk::TrackDocument doc = vk::bench::MakeLargeDocument();
    std::vector<std::uint8_t> image;
    Fixture() {
        if (!vk::BuildTrackImage(doc, image)) image.clear();
    }
};

Fixture& Large() {
    static Fixture fixture;
    return fixture;
}

// The large track saved once to a file in the temporary folder.
struct TrackOnDisk {
    std::string name = (std::filesystem::temp_directory_path() / "trackio-bench-large.vktrack").string();
    TrackOnDisk() {
        vk::TrackDocument doc = Large().doc;
        if (!vk::SaveTrackFile(doc, name)) name.clear();
    }
    ~TrackOnDisk() { std::remove(name.c_str()); }
};

const std::string& LargeFile() {
    static TrackOnDisk file;
    return file.name;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Large().image.size()));
    state.counters["MB"] = static_cast<double>(Large().image.size()) / 1e6;
}

void BM_LoadTrackImage(benchmark::State& state) {
    const auto& image = Large().image;
    vk::TrackDocument doc;
    for (auto _ : state) {
        const vk::TrackResult result = vk::LoadTrackImage(doc, image);
        if (!result) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc);
    }
    SetBytes(state);
}

// Arguments: read-ahead (0 or 1), block size in KiB (the carry room included).
void BM_LoadTrackFile(benchmark::State& state) {
    const std::string& name = LargeFile();
    const vk::StreamSettings settings{static_cast<std::size_t>(state.range(1)) * 1024 - vk::kLongestPiece,
                                      state.range(0) != 0};
    for (auto _ : state) {
        vk::TrackDocument doc;
        const vk::TrackResult result = vk::LoadTrackFile(doc, name, nullptr, settings);
        if (!result) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc);
    }
    SetBytes(state);
}

// How a load went before it streamed: the whole file into fresh memory, then
// the image decoded.
void BM_ReadWholeFileThenLoadImage(benchmark::State& state) {
    const std::string& name = LargeFile();
    for (auto _ : state) {
        vk::TrackDocument doc;
        vk::InputFile file;
        vk::LargeBuffer image;
        if (file.open(name)) state.SkipWithError("open failed");
        image.resize(file.size());
        std::size_t got = 0;
        if (vk::ReadUpTo(file, image.data(), image.size(), got) || got != image.size()) {
            state.SkipWithError("read failed");
        }
        const vk::TrackResult result = vk::LoadTrackImage(doc, image.span());
        if (!result) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc);
    }
    SetBytes(state);
}

void BM_BuildTrackImage(benchmark::State& state) {
    vk::TrackDocument doc = Large().doc;
    std::vector<std::uint8_t> image;
    for (auto _ : state) {
        const vk::TrackResult result = vk::BuildTrackImage(doc, image);
        if (!result) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(image.data());
    }
    SetBytes(state);
}

// Into a buffer that is already mapped: what the hardware can do.
void BM_Memcpy(benchmark::State& state) {
    const auto& image = Large().image;
    std::vector<std::uint8_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// Into fresh memory each time, as a load's lists are: the page faults included.
void BM_MemcpyIntoFreshMemory(benchmark::State& state) {
    const auto& image = Large().image;
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(image.size());
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// Into a fresh LargeBuffer each time, as a load's file image and a save's
// image are: the same first touch, in huge pages where the system has them.
void BM_MemcpyIntoFreshLargeBuffer(benchmark::State& state) {
    const auto& image = Large().image;
    for (auto _ : state) {
        vk::LargeBuffer copy;
        copy.resize(image.size());
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyIntoFreshMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyIntoFreshLargeBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrackImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeFileThenLoadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrackFile)
    ->ArgNames({"ahead", "KiB"})
    ->ArgsProduct({{0, 1}, {256, 1024, 4096, 16384}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTrackImage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
