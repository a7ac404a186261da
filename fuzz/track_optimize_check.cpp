// The optimizer's fuzz checks: what loads and saves is optimized, one run and
// then until a run removes nothing, and each result is held to what a run
// must keep, and to a save that loads again and saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checks/shape_check.h"
#include "fuzz/fuzz_checks.h"
#include "optimizer/merge_collinear_tubes.h"
#include "optimizer/optimizer.h"
#include "trackio/track_file.h"

namespace vk::fuzz {

namespace {

[[noreturn]] void Fail(const std::string& what) { fuzz::Fail("track_optimize_check", what); }

using EndSet = std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;

EndSet TubeEnds(const TrackDocument& doc) {
    EndSet ends;
    for (const SupportTube& tube : doc.tube.tubes) {
        for (const TubeEnd& end : {tube.end1, tube.end2}) ends.emplace(end.kind, end.index, end.extra);
    }
    return ends;
}

// The track as it was loaded, and what every run's result is compared with.
struct Original {
    TrackDocument doc;
    std::vector<std::uint8_t> image;
    EndSet ends;
    bool exactShape = false;  // whether the exact geometric check applies
};

std::vector<std::uint8_t> SavedAndReloaded(TrackDocument& doc) {
    std::vector<std::uint8_t> first;
    if (!BuildTrackImage(doc, first)) Fail("an optimized track does not save");
    TrackDocument again;
    if (!LoadTrackImage(again, first)) Fail("the saved image of an optimized track does not load");
    std::vector<std::uint8_t> second;
    if (!BuildTrackImage(again, second)) Fail("a reloaded optimized track does not save");
    if (first != second) Fail("saving a reloaded optimized track changed its bytes");
    return first;
}

void CheckResult(Original& original, TrackDocument& optimized, std::int32_t runs) {
    const std::string after = " after " + std::to_string(runs) + (runs == 1 ? " run" : " runs");
    if (std::string joins = check::JoinDifference(original.doc, optimized); !joins.empty()) {
        Fail("what the tubes join changed" + after + ": " + joins);
    }
    if (original.exactShape) {
        if (std::string shape = check::ShapeDifference(original.doc, optimized); !shape.empty()) {
            Fail("the shape changed" + after + ": " + shape);
        }
    }
    // A merge copies a tube end, kind, index and extra, and makes none.
    for (const auto& end : TubeEnds(optimized)) {
        if (original.ends.count(end) == 0) Fail("a tube end that the track did not have" + after);
    }
    // Nothing but the tube list may change: with the original tubes put
    // back, the track saves as loaded.
    std::swap(optimized.tube.tubes, original.doc.tube.tubes);
    std::vector<std::uint8_t> restored;
    const bool built = BuildTrackImage(optimized, restored).ok();
    std::swap(optimized.tube.tubes, original.doc.tube.tubes);
    if (!built || restored != original.image) Fail("a run changed more than the tube list" + after);

    static_cast<void>(SavedAndReloaded(optimized));
}

// The first run again with a report, as the command's --report and --picture
// ask for it: near the threshold it decides by another path, which must come
// to the same merges, each one listed.
void CheckReportedRun(const Original& original, TrackDocument& unreported) {
    TrackDocument reported = original.doc;
    std::vector<MergeEvent> merges;
    OptimizeSupports(reported, &merges);
    std::vector<std::uint8_t> withReport;
    std::vector<std::uint8_t> without;
    if (!BuildTrackImage(reported, withReport) || !BuildTrackImage(unreported, without) || withReport != without) {
        Fail("a run with a report merged otherwise than one without");
    }
    const std::size_t removed = original.doc.tube.tubes.size() - unreported.tube.tubes.size();
    if (merges.size() != removed) {
        Fail("a run's report lists " + std::to_string(merges.size()) + " merges for " + std::to_string(removed) +
             " tubes removed");
    }
    for (const MergeEvent& merge : merges) {
        if (!(merge.angle > MergeAngleThreshold)) Fail("a merge reported at an angle short of the threshold");
    }
}

}  // namespace

void CheckTrackOptimize(std::span<const std::uint8_t> bytes) {
    Original original;
    if (!LoadTrackImage(original.doc, bytes)) return;
    if (!BuildTrackImage(original.doc, original.image)) return;  // a save refuses it: nothing to optimize
    original.ends = TubeEnds(original.doc);
    original.exactShape = check::MergesCanOnlyBeExact(original.doc);

    TrackDocument optimized = original.doc;
    std::int32_t runs = 0;
    for (bool removedSome = true; removedSome;) {
        const std::size_t before = optimized.tube.tubes.size();
        OptimizeSupports(optimized);
        ++runs;
        if (optimized.tube.tubes.size() > before) Fail("a run added tubes");
        removedSome = optimized.tube.tubes.size() < before;
        if (runs == 1) CheckReportedRun(original, optimized);
        if (runs == 1 || removedSome) CheckResult(original, optimized, runs);
    }
}

}  // namespace vk::fuzz
