// The change tracker against the optimizer itself: after any number of runs
// it must name exactly the tubes that absorbed others and exactly the tubes
// that were absorbed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generator/track_generator.h"
#include "render/change_tracker.h"
#include "tests/optimizer/structure.h"

namespace vk {
namespace {

TEST(ChangeTrackerTest, NamesExactlyTheMergedAndTheAbsorbedTubesOverSeveralRuns) {
    GeneratorOptions options;
    options.seed = 3;
    options.columns = 60;
    TrackDocument doc = GenerateTrack(options);
    // auxInt is carried unchanged by merging: make it each tube's original
    // position, so the test can tell where every remaining tube came from.
    for (std::size_t i = 0; i < doc.tube.tubes.size(); ++i) {
        doc.tube.tubes[i].auxInt = static_cast<std::int32_t>(i);
    }
    const List<SupportTube> loaded = doc.tube.tubes;

    ChangeTracker tracker(doc);
    std::int32_t runs = 0;
    std::size_t before = 0;
    do {
        before = doc.tube.tubes.size();
        std::vector<MergeEvent> merges;
        OptimizeSupports(doc, &merges);
        tracker.AddRun(merges);
        ++runs;
    } while (doc.tube.tubes.size() < before);
    ASSERT_GT(runs, 2) << "the track should need several runs";

    const TubeChanges& changes = tracker.changes();
    EXPECT_EQ(changes.runs, runs);
    EXPECT_EQ(changes.tubesBefore, static_cast<std::int64_t>(loaded.size()));
    ASSERT_EQ(changes.absorbedOthers.size(), doc.tube.tubes.size());

    // Each loaded tube is either still in the list or absorbed, never both.
    std::vector<int> seen(loaded.size(), 0);
    for (std::size_t i = 0; i < doc.tube.tubes.size(); ++i) {
        const SupportTube& now = doc.tube.tubes[i];
        const SupportTube& was = loaded[static_cast<std::size_t>(now.auxInt)];
        ++seen[static_cast<std::size_t>(now.auxInt)];
        // A tube that absorbed another took over its far end; no other changes.
        const bool changed = !test::SameTube(now, was);
        EXPECT_EQ(changes.absorbedOthers[i] != 0, changed) << "tube " << i;
    }
    for (const SupportTube& gone : changes.absorbed) {
        const auto original = static_cast<std::size_t>(gone.auxInt);
        EXPECT_TRUE(test::SameTube(gone, loaded[original])) << "absorbed tube " << original;
        ++seen[original];
    }
    for (std::size_t t = 0; t < seen.size(); ++t) EXPECT_EQ(seen[t], 1) << "loaded tube " << t;
}

TEST(ChangeTrackerTest, IgnoresMergesThatNameNoTube) {
    test::Structure s;
    const std::int32_t a = s.node(0, 0, 0);
    s.tube(test::OnNode(a), test::OnNode(s.node(0, 1, 0)));
    ChangeTracker tracker(s.doc);
    tracker.AddRun({MergeEvent{0, 0, 5, 3.14}, MergeEvent{0, -1, 0, 3.14}});
    EXPECT_EQ(tracker.changes().absorbedOthers, std::vector<std::uint8_t>{0});
    EXPECT_TRUE(tracker.changes().absorbed.empty());
}

}  // namespace
}  // namespace vk
