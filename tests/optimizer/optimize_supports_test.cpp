// A whole run: compaction of the tube list, what a run leaves alone, and runs
// repeated on their own result.
#include "optimizer/optimizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "checks/shape_check.h"
#include "optimizer/compact_tube_list.h"
#include "tests/support/structure.h"
#include "trackio/chunk_kinds.h"
#include "trackio/codec.h"

namespace vk {
namespace {

using test::OnFoundation;
using test::OnNode;

std::vector<std::int32_t> Labels(const TrackDocument& doc) {
    std::vector<std::int32_t> labels;
    for (const SupportTube& tube : doc.tube.tubes) {
        labels.push_back(tube.auxInt);
    }
    return labels;
}

TEST(CompactTubeList, KeepsSurvivorsInTheirOrder) {
    struct Case {
        std::vector<std::uint8_t> removed;
        std::vector<std::int32_t> kept;
    };
    const Case cases[] = {
        {{0, 1, 0, 1, 0}, {0, 2, 4}},
        {{0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
        {{1, 1, 0, 0, 1}, {2, 3}},
        {{1, 1, 1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        test::Structure s;
        for (int t = 0; t < 5; ++t) {
            s.filler();
        }
        OptimizerRun run;
        run.removed.reset(c.removed.size());
        for (std::size_t t = 0; t < c.removed.size(); ++t) {
            if (c.removed[t] != 0) {
                run.removed.set(t);
            }
        }
        CompactTubeList(s.doc, run);
        EXPECT_EQ(Labels(s.doc), c.kept);
    }
}

// The bytes of every chunk that a save writes before the one that a run
// changes: the early save of `strutwise optimize` writes them before the runs.
std::vector<std::vector<std::uint8_t>> ChunksSavedBeforeTheChanged(const TrackDocument& doc) {
    const std::span<const ChunkKind> kinds = ChunkKinds();
    const std::size_t changed = ChunkKindIndex(kChunkChangedByOptimizer);
    EXPECT_LT(changed, kinds.size()) << "the optimizer names a chunk kind that the table lacks";
    std::vector<std::vector<std::uint8_t>> chunks;
    for (std::size_t i = 0; i < changed && i < kinds.size(); ++i) {
        Writer out(chunks.emplace_back());
        kinds[i].write(out, doc);
    }
    return chunks;
}

TEST(OptimizeSupports, ChangesNothingButTheTubeList) {
    test::Structure s;
    const auto f = s.foundation(0, 0, 0);
    const auto a = s.node(0, 1, 0);
    const auto b = s.node(0, 2, 0);
    s.tube(OnFoundation(f), OnNode(a));
    s.tube(OnNode(a), OnNode(b));
    s.doc.info.infoText = "kept";
    s.doc.tube.frame = ChunkFrame{1234, 7};
    const auto savedBefore = ChunksSavedBeforeTheChanged(s.doc);
    OptimizeSupports(s.doc);
    EXPECT_EQ(ChunksSavedBeforeTheChanged(s.doc), savedBefore);

    ASSERT_EQ(s.tubes().size(), 1U);
    EXPECT_TRUE(test::SameEnd(s.tubes()[0].end2, OnNode(b)));
    EXPECT_EQ(s.doc.fren.freeNodes.size(), 2U);  // node a carries no tube now and stays
    EXPECT_EQ(s.doc.fund.foundations.size(), 1U);
    EXPECT_EQ(s.doc.info.infoText, "kept");
    EXPECT_EQ(s.doc.tube.frame.ChunkSize, 1234);
    EXPECT_EQ(s.doc.tube.frame.ChildCount, 7);

    TrackDocument empty;
    OptimizeSupports(empty);
    EXPECT_TRUE(empty.tube.tubes.empty());
}

// A raking strut whose nodes are 1, 2 and 3 steps of (2, 1.25, 0) apart. The
// joints are exactly straight; with these lengths the rounded cosine at the
// lower joint falls just below −1, which still counts as straight, so one run
// collapses the strut and further runs on its result find nothing.
TEST(OptimizeSupports, CollapsesARakingStrutInOneRun) {
    test::Structure s;
    const auto f = s.foundation(0, 0, 0);
    const auto a = s.node(2, 1.25F, 0);
    const auto b = s.node(6, 3.75F, 0);
    const auto c = s.node(12, 7.5F, 0);
    s.tube(OnFoundation(f), OnNode(a));
    s.tube(OnNode(a), OnNode(b));
    s.tube(OnNode(b), OnNode(c));
    const TrackDocument before = s.doc;

    std::vector<std::size_t> mergesPerRun;
    for (int run = 0; run < 4; ++run) {
        std::vector<MergeEvent> report;
        OptimizeSupports(s.doc, &report);
        mergesPerRun.push_back(report.size());
        if (run == 0) {
            ASSERT_EQ(report.size(), 2U);
            EXPECT_EQ(report[0].node, a);
            EXPECT_EQ(report[0].survivor, 0);
            EXPECT_EQ(report[0].absorbed, 1);
            EXPECT_EQ(report[1].node, b);
            EXPECT_EQ(report[1].survivor, 0);
            EXPECT_EQ(report[1].absorbed, 2);
        }
    }
    EXPECT_EQ(mergesPerRun, (std::vector<std::size_t>{2, 0, 0, 0}));
    ASSERT_EQ(s.tubes().size(), 1U);
    EXPECT_TRUE(test::SameEnd(s.tubes()[0].end2, OnNode(c)));
    EXPECT_EQ(check::ShapeDifference(before, s.doc), "");
}

}  // namespace
}  // namespace vk
