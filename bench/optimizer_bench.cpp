// OptimizeSupports on generated tracks of about 100,000 and 1,000,000 tubes,
// and on a single free node that carries 2,000 tubes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "generator/random.h"
#include "generator/track_generator.h"
#include "optimizer/optimizer.h"

namespace {

// A generated track has about 9.8 tubes per column.
vk::TrackDocument TrackWithAboutTubes(std::int64_t tubes) {
    vk::GeneratorOptions options;
    options.seed = 7;
    options.columns = static_cast<std::int32_t>(tubes * 10 / 98);
    return vk::GenerateTrack(options);
}

// 1,000 straight lines through one free node, each drawn as two tubes, with
// the tube list shuffled: every pair at the node is examined.
vk::TrackDocument CrowdedNode() {
    vk::TrackDocument doc;
    doc.fren.freeNodes.push_back(vk::FreeNode{vk::Vec3{0, 0, 0}});
    for (std::int32_t i = 0; i < 1000; ++i) {
        const std::int32_t column = i % 32;
        const std::int32_t row = i / 32;  // whole rows of 32
        const auto dx = static_cast<float>(column);
        const auto dy = static_cast<float>(row);
        doc.fren.freeNodes.push_back(vk::FreeNode{vk::Vec3{dx, dy, 7}});
        doc.fren.freeNodes.push_back(vk::FreeNode{vk::Vec3{-dx, -dy, -7}});
        const std::int32_t out = 2 * i + 1;
        doc.tube.tubes.push_back(vk::SupportTube{{2, 0, 0}, {2, out, 0}, 1, 0, 0});
        doc.tube.tubes.push_back(vk::SupportTube{{2, out + 1, 0}, {2, 0, 0}, 1, 0, 0});
    }
    vk::SplitMix64 random(3);
    auto& tubes = doc.tube.tubes;
    for (std::size_t i = tubes.size(); i > 1; --i) {
        std::swap(tubes[i - 1], tubes[static_cast<std::size_t>(random.below(static_cast<std::int32_t>(i)))]);
    }
    return doc;
}

// Each iteration restores the original tube list (untimed) and times one run;
// the document is left as it came, for the next call.
void RunRepeatedly(benchmark::State& state, vk::TrackDocument& doc) {
    const vk::List<vk::SupportTube> original = doc.tube.tubes;
    std::size_t merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.tube.tubes = original;
        state.ResumeTiming();
        vk::OptimizeSupports(doc);
        merged = original.size() - doc.tube.tubes.size();
    }
    doc.tube.tubes = original;
    state.counters["tubes"] = static_cast<double>(original.size());
    state.counters["merged"] = static_cast<double>(merged);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(original.size()));
}

void BM_OptimizeGeneratedTrack(benchmark::State& state) {
    static std::map<std::int64_t, vk::TrackDocument> tracks;
    auto [entry, added] = tracks.try_emplace(state.range(0));
    if (added) {
        entry->second = TrackWithAboutTubes(state.range(0));
    }
    RunRepeatedly(state, entry->second);
}
BENCHMARK(BM_OptimizeGeneratedTrack)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_OptimizeCrowdedNode(benchmark::State& state) {
    vk::TrackDocument doc = CrowdedNode();
    RunRepeatedly(state, doc);
}
BENCHMARK(BM_OptimizeCrowdedNode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
