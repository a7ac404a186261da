// The per-free-node index of tubes as a run builds it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "optimizer/optimizer_run.h"
#include "tests/support/structure.h"

namespace vk {
namespace {

using test::OnFoundation;
using test::OnNode;
using Entries = std::vector<std::pair<std::int32_t, std::int16_t>>;  // (tube, end)

std::vector<Entries> IndexOf(const TrackDocument& doc) {
    NodeTubeIndex index;
    BuildNodeTubeIndex(doc, index);
    std::vector<Entries> lists(static_cast<std::size_t>(index.nodeCount()));
    for (std::int32_t n = 0; n < index.nodeCount(); ++n) {
        for (const NodeTubeEntry& entry : index.entries(n)) {
            lists[static_cast<std::size_t>(n)].emplace_back(entry.tube(), entry.end());
        }
        EXPECT_EQ(index.entryCount(n), static_cast<std::int32_t>(lists[static_cast<std::size_t>(n)].size()));
    }
    return lists;
}

TEST(BuildNodeTubeIndex, ListsEveryFreeNodeEndInTubeOrder) {
    test::Structure s;
    for (int n = 0; n < 6; ++n) {
        s.node(static_cast<float>(n), 0, 0);
    }
    const auto f = s.foundation(0, 0, 0);
    s.filler();                                 // 0: two foundations: in no list
    s.tube(OnFoundation(f), OnNode(4));         // 1: foundation to node 4
    s.tube(OnNode(2), OnNode(5));               // 2: between nodes 2 and 5
    s.tube(OnNode(3), OnNode(3));               // 3: both ends on node 3
    s.tube(TubeEnd{3, 0, 0}, OnFoundation(f));  // 4: unknown kind, no free-node end
    s.tube(OnNode(0), OnNode(1));               // 5
    s.tube(OnNode(1), OnNode(0));               // 6
    s.tube(OnNode(9), OnNode(0));               // 7: no free node 9
    s.tube(OnNode(0), TubeEnd{3, 1, 0});        // 8: the other end is of an unknown kind
    s.tube(OnNode(-1), OnNode(2));              // 9: a negative index

    const std::vector<Entries> expected = {
        {{5, 1}, {6, 2}, {7, 2}, {8, 1}},  // node 0: in tube order, whichever end
        {{5, 2}, {6, 1}},
        {{2, 1}, {9, 2}},
        {{3, 1}, {3, 2}},  // end 1's entry, then end 2's
        {{1, 2}},
        {{2, 2}},
    };
    EXPECT_EQ(IndexOf(s.doc), expected);
}

TEST(BuildNodeTubeIndex, LeavesNodesWithoutTubesEmpty) {
    test::Structure s;
    s.node(0, 0, 0);
    s.node(1, 0, 0);
    EXPECT_EQ(IndexOf(s.doc), (std::vector<Entries>{{}, {}}));
    EXPECT_TRUE(IndexOf(TrackDocument{}).empty());
}

}  // namespace
}  // namespace vk
