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

// Runs the optimizer on `doc` until a run removes nothing, feeding every
// run's report to a tracker, and checks the tracker against the result.
// Returns the number of runs.
std::int32_t ExpectTrackerFollowsRunsUntilStable(TrackDocument doc) {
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

    const TubeChanges& changes = tracker.changes();
    EXPECT_EQ(changes.runs, runs);
    EXPECT_EQ(changes.tubesBefore, static_cast<std::int64_t>(loaded.size()));
    EXPECT_EQ(changes.absorbed.size(), loaded.size() - doc.tube.tubes.size());
    if (changes.absorbedOthers.size() != doc.tube.tubes.size()) {
        ADD_FAILURE() << "one flag per remaining tube";
        return runs;
    }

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
    return runs;
}

TEST(ChangeTrackerTest, NamesExactlyTheMergedAndTheAbsorbedTubesOfAGeneratedTrack) {
    GeneratorOptions options;
    options.seed = 3;
    options.columns = 60;
    ExpectTrackerFollowsRunsUntilStable(GenerateTrack(options));
}

TEST(ChangeTrackerTest, FollowsSurvivorsThatCompactionMovedBetweenRuns) {
    // A slightly bent chain foundation a – b – c – foundation d. At c the
    // bend between b – c and c – d is 0.012 rad, too much to merge; at b the
    // bend is 0.005 and a – b absorbs b – c. Seen from c, a – c bends against
    // c – d by only 0.007, so the second run merges them. Fillers between the
    // chain's tubes make compaction move the survivor's position.
    test::Structure s;
    s.filler();
    const std::int32_t c = s.node(101, 0.005F, 0);  // numbered first: visited before b
    const std::int32_t b = s.node(100, 0, 0);
    s.tube(test::OnFoundation(s.foundation(0, 0, 0)), test::OnNode(b));
    s.filler();
    s.tube(test::OnNode(b), test::OnNode(c));
    s.filler();
    s.tube(test::OnNode(c), test::OnFoundation(s.foundation(201, 0.005F - 0.7F, 0)));
    EXPECT_EQ(ExpectTrackerFollowsRunsUntilStable(s.doc), 3);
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
