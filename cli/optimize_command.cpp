// `strutwise optimize`: load, one or more optimizer runs with their count
// lines and optional merge rows, then the save.
#include "cli/optimize_command.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/picture_name.h"
#include "cli/render_command.h"
#include "cli/track_steps.h"
#include "optimizer/optimization_report.h"
#include "optimizer/optimizer.h"
#include "render/change_tracker.h"

namespace vk {

namespace {

std::int64_t SupportCount(const TrackDocument& doc) { return static_cast<std::int64_t>(doc.tube.tubes.size()); }

template <class Number>
void AppendNumber(std::string& line, Number value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, result.ptr);
}

// One line per merge; tube numbers are positions in the list at the start of
// that run. The angle is written with the fewest digits that read back as the
// same double.
void WriteMerges(std::int32_t run, const std::vector<MergeEvent>& merges, std::ostream& out) {
    std::string line;
    for (const MergeEvent& merge : merges) {
        line.clear();
        AppendNumber(line, run);
        line += ' ';
        AppendNumber(line, merge.node);
        line += ' ';
        AppendNumber(line, merge.survivor);
        line += ' ';
        AppendNumber(line, merge.absorbed);
        line += ' ';
        AppendNumber(line, merge.angle);
        line += '\n';
        out << line;
    }
}

}  // namespace

int RunOptimize(const OptimizeArgs& args, std::ostream& out, std::ostream& err, std::string_view thousandsSeparator,
                OptimizeOutcome* outcome) {
    std::variant<int, OptimizeEnding> started = StartOptimize(args, out, err, thousandsSeparator, outcome);
    if (const int* code = std::get_if<int>(&started)) return *code;
    return std::get<OptimizeEnding>(started).finish(out, err);
}

OptimizeEnding::OptimizeEnding(std::string output, TrackSaveForCommand save, std::optional<Picture> picture,
                               std::string pictureName)
    : output_(std::move(output)),
      save_(std::move(save)),
      picture_(std::move(picture)),
      pictureName_(std::move(pictureName)) {}

int OptimizeEnding::finish(std::ostream& out, std::ostream& err) {
    if (!save_.commit(err)) {
        return kExitTrackFailure;
    }
    ReportSavedFile(output_, out);
    if (picture_ && !SavePictureForCommand(*picture_, pictureName_, out, err)) {
        return kExitTrackFailure;
    }
    return kExitSuccess;
}

std::variant<int, OptimizeEnding> StartOptimize(const OptimizeArgs& args, std::ostream& out, std::ostream& err,
                                                std::string_view thousandsSeparator, OptimizeOutcome* outcome) {
    if (!args.picture.empty()) {
        if (const std::string problem = PictureNameProblem(args.picture, {args.input, SavedTrackFileName(args.output)});
            !problem.empty()) {
            err << "strutwise: " << problem << '\n';
            return kExitUsage;
        }
    }
    TrackDocument doc;
    if (!LoadTrackForCommand(doc, args.input, err)) {
        return kExitTrackFailure;
    }

    if (outcome != nullptr) {
        outcome->supportsBefore = SupportCount(doc);
    }

    // Everything saved before the chunk that an optimizer run changes goes to
    // the disk while the runs work.
    EarlyTrackSave save(doc, args.output, kChunkChangedByOptimizer);
    std::optional<ChangeTracker> changes;
    if (!args.picture.empty()) {
        changes.emplace(doc);
    }
    std::int32_t runs = 0;
    if (OptimizerRunsOn(doc)) {
        out << OriginalCountLine(SupportCount(doc), thousandsSeparator) << '\n';
        if (args.report) {
            out << "run node survivor absorbed angle\n";
        }
        // As the window repaints before the run: the line is visible while it works.
        out.flush();
        std::vector<MergeEvent> merges;
        bool removedSome = false;
        do {
            const std::size_t before = doc.tube.tubes.size();
            merges.clear();
            {
                const SlowStepNote note(err, "optimizer run " + std::to_string(runs + 1));
                OptimizeSupports(doc, (args.report || changes) ? &merges : nullptr);
            }
            if (changes) {
                changes->AddRun(merges);
            }
            ++runs;
            if (args.report) {
                WriteMerges(runs, merges, out);
            }
            removedSome = doc.tube.tubes.size() < before;
        } while (args.untilStable && removedSome && OptimizerRunsOn(doc));
    }
    out << OptimizedCountLine(SupportCount(doc), thousandsSeparator) << '\n';
    if (outcome != nullptr) {
        outcome->supportsAfter = SupportCount(doc);
    }
    if (args.untilStable) {
        out << "Stable after " << runs << (runs == 1 ? " run" : " runs") << '\n';
    }

    TrackSaveForCommand written(args.output);
    if (!written.write(doc, err, &save)) {
        return kExitTrackFailure;
    }
    // Drawn now, while the document is at hand; saved once the track is.
    std::optional<Picture> picture;
    if (changes) {
        picture = RenderSupportPicture(doc, {args.pictureView, PictureTitleName(args.input)}, &changes->changes());
    }
    return OptimizeEnding(args.output, std::move(written), std::move(picture), args.picture);
}

}  // namespace vk
