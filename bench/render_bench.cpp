// Drawing the support picture of a 20,000-column track with terrain (the
// track of `strutwise generate --columns 20000 --terrain`): the plain picture
// in each view and the picture of what optimizing until stable changed. The
// counter "bytes" is the size of the SVG text.
#include <benchmark/benchmark.h>

#include <vector>

#include "generator/track_generator.h"
#include "optimizer/optimizer.h"
#include "render/change_tracker.h"
#include "render/support_picture.h"

namespace {

const vk::TrackDocument& LargeTrack() {
    static const vk::TrackDocument doc = [] {
        vk::GeneratorOptions options;
        options.columns = 20000;
        options.terrain = true;
        return vk::GenerateTrack(options);
    }();
    return doc;
}

void BM_RenderSupports(benchmark::State& state) {
    const auto view = static_cast<vk::View>(state.range(0));
    const vk::TrackDocument& doc = LargeTrack();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const vk::Picture picture = vk::RenderSupportPicture(doc, {view, "large.vktrack"});
        bytes = picture.svg.size();
        benchmark::DoNotOptimize(picture.svg.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["tubes"] = static_cast<double>(doc.tube.tubes.size());
}
BENCHMARK(BM_RenderSupports)
    ->ArgName("view")
    ->Arg(static_cast<int>(vk::View::Iso))
    ->Arg(static_cast<int>(vk::View::Top))
    ->Arg(static_cast<int>(vk::View::Front))
    ->Arg(static_cast<int>(vk::View::Side))
    ->Unit(benchmark::kMillisecond);

void BM_RenderChanges(benchmark::State& state) {
    vk::TrackDocument doc = LargeTrack();
    vk::ChangeTracker tracker(doc);
    std::size_t before = 0;
    do {
        before = doc.tube.tubes.size();
        std::vector<vk::MergeEvent> merges;
        vk::OptimizeSupports(doc, &merges);
        tracker.AddRun(merges);
    } while (doc.tube.tubes.size() < before);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const vk::Picture picture = vk::RenderSupportPicture(doc, {vk::View::Iso, "large.vktrack"}, &tracker.changes());
        bytes = picture.svg.size();
        benchmark::DoNotOptimize(picture.svg.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderChanges)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
