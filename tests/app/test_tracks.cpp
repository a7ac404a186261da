// Track files for the window tests, built and saved by our own code.
#include "tests/app/test_tracks.h"

#include <gtest/gtest.h>

#include "trackio/track_file.h"

namespace vk::test {
namespace {

constexpr std::int32_t kFoundation = 1;
constexpr std::int32_t kFreeNode = 2;

SupportTube Tube(std::int32_t kind1, std::int32_t index1, std::int32_t kind2, std::int32_t index2) {
    SupportTube tube;
    tube.end1 = {kind1, index1, 0};
    tube.end2 = {kind2, index2, 0};
    tube.tubeType = 1;
    return tube;
}

}  // namespace

TrackDocument TrackWithTubes(int straightPairs, int loneTubes) {
    TrackDocument doc;
    auto& foundations = doc.fund.foundations;
    auto& freeNodes = doc.fren.freeNodes;
    auto& tubes = doc.tube.tubes;
    // Pair i has its foundations at (i, 0, 0) and (i, 0, 2) and its free node halfway, at (i, 0,
    // 1), so its two tubes are in line. With 247 pairs and 740 lone tubes there are 2 * 247 + 740
    // = 1234 tubes, and 247 + 740 = 987 once each pair is merged.
    for (int i = 0; i < straightPairs; ++i) {
        const auto x = static_cast<float>(i);
        // The sizes are taken before the push_backs, so they are the indices of the elements about
        // to be added.
        const auto below = static_cast<std::int32_t>(foundations.size());
        const auto node = static_cast<std::int32_t>(freeNodes.size());
        foundations.push_back({{x, 0, 0}, false, 0, false, 0});
        foundations.push_back({{x, 0, 2}, false, 0, false, 0});
        freeNodes.push_back({{x, 0, 1}});
        tubes.push_back(Tube(kFoundation, below, kFreeNode, node));
        tubes.push_back(Tube(kFreeNode, node, kFoundation, below + 1));
    }
    // The lone tubes all share these two foundations, which are added even when loneTubes is 0.
    const auto first = static_cast<std::int32_t>(foundations.size());
    foundations.push_back({{-1, 0, 0}, false, 0, false, 0});
    foundations.push_back({{-1, 5, 0}, false, 0, false, 0});
    for (int i = 0; i < loneTubes; ++i) {
        tubes.push_back(Tube(kFoundation, first, kFoundation, first + 1));
    }
    return doc;
}

void WriteTrack(TrackDocument doc, const std::string& path) {
    const TrackResult saved = SaveTrackFile(doc, path);
    // A failed ASSERT returns from this function alone; a caller that must stop too wraps the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(saved) << saved.error->message();
}

}  // namespace vk::test
