// The generated tracks: reproducible from their seed, complete, and real work
// for the optimizer.
#include "generator/track_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "checks/shape_check.h"
#include "optimizer/optimizer.h"
#include "optimizer/tube_geometry.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

// Checks generated tracks in three ways: as file bytes, part by part, and as input to the
// optimizer. This helper turns a document into its file image, so that two tracks can be compared
// byte for byte without comparing every record type. It takes the document by value, leaving the
// caller's untouched, and a failed build is reported as a test failure but does not stop the test.
std::vector<std::uint8_t> Image(TrackDocument doc) {
    std::vector<std::uint8_t> image;
    const TrackResult result = BuildTrackImage(doc, image);
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->message() : "");
    return image;
}

TEST(GenerateTrack, SameOptionsGiveTheSameTrack) {
    GeneratorOptions options;
    options.seed = 42;
    options.columns = 60;
    options.terrain = true;
    options.terrainColumns = 9;
    options.terrainRows = 7;
    const std::vector<std::uint8_t> first = Image(GenerateTrack(options));
    EXPECT_EQ(Image(GenerateTrack(options)), first);

    // Only the seed changes, so the difference must come from it and not from the track's size or
    // terrain.
    options.seed = 43;
    EXPECT_NE(Image(GenerateTrack(options)), first);
}

TEST(GenerateTrack, FillsEveryPartOfATrack) {
    // Even a single column must yield all five segment kinds and every record list. Terrain is
    // requested for 5 columns alone, so both its presence and its absence are covered.
    for (const std::int32_t columns : {1, 5, 200}) {
        GeneratorOptions options;
        options.columns = columns;
        options.terrain = columns == 5;
        options.terrainColumns = 3;
        options.terrainRows = 2;
        const TrackDocument doc = GenerateTrack(options);

        std::set<std::int32_t> segmentKinds;
        for (const SegmentRecord& segment : doc.segm.segmentRecords) {
            segmentKinds.insert(segment.kind);
        }
        EXPECT_EQ(segmentKinds, (std::set<std::int32_t>{0, 1, 2, 3, 4})) << columns;
        EXPECT_EQ(doc.segm.segmentRecords.size(), doc.bezr.bezierRecords.size()) << columns;
        EXPECT_FALSE(doc.trck.trackRecords.empty());
        EXPECT_FALSE(doc.info.infoText.empty());
        EXPECT_FALSE(doc.envc.environment.text1.empty());
        EXPECT_FALSE(doc.scob.scobRecords.empty());
        EXPECT_FALSE(doc.scen.scenRecords.empty());
        EXPECT_FALSE(doc.rasc.rascRecords.empty());
        EXPECT_EQ(doc.fund.foundations.size() >= static_cast<std::size_t>(columns), true) << columns;
        EXPECT_TRUE(std::all_of(doc.tube.tubes.begin(), doc.tube.tubes.end(), [&](const SupportTube& tube) {
            return TubeJoinsTwoNodes(doc, tube);
        })) << columns;
        EXPECT_EQ(doc.tera.terrain.present, options.terrain);
        if (options.terrain) {
            // 3 terrain columns times 2 rows make 6 cells.
            EXPECT_EQ(doc.tera.terrain.cells.size(), 6U);
        }
        EXPECT_FALSE(Image(doc).empty());
    }
}

// Several merges per column, all exactly straight, many of them off the axes
// where the rounded cosine falls past −1: one run collapses them all, and a
// second finds nothing left.
TEST(GenerateTrack, GivesTheOptimizerStraightJointsThatOneRunFinishes) {
    GeneratorOptions options;
    options.columns = 200;
    TrackDocument doc = GenerateTrack(options);
    // The optimizer changes doc in place, so the shape comparison at the end needs this copy.
    const TrackDocument input = doc;

    std::vector<std::size_t> mergesPerRun;
    std::vector<MergeEvent> report;
    // Repeats until a run reports no merge, and counts that last run too: finishing in one run
    // therefore leaves two entries, the second being 0. The limit of 20 ends the loop if merges
    // never stop.
    do {
        report.clear();
        OptimizeSupports(doc, &report);
        mergesPerRun.push_back(report.size());
    } while (!report.empty() && mergesPerRun.size() < 20);

    // Must stop the test on failure, because the next lines read both entries.
    ASSERT_EQ(mergesPerRun.size(), 2U);
    // At least three merges per column, so 600 for 200 columns.
    EXPECT_GE(mergesPerRun[0], 3U * 200U);
    EXPECT_EQ(mergesPerRun[1], 0U);
    // An empty string means that no difference in shape was found.
    EXPECT_EQ(check::ShapeDifference(input, doc), "");
}

}  // namespace
}  // namespace vk
