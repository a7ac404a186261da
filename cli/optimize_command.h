// `strutwise optimize IN -o OUT [--until-stable] [--report]`: the window's
// Optimize Supports command on a file, then a save as `resave` does it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "cli/track_steps.h"
#include "render/projection.h"
#include "render/support_picture.h"

namespace vk {

struct OptimizeArgs {
    std::string input;
    std::string output;
    bool untilStable = false;  // repeat whole runs until one removes nothing
    bool report = false;       // list every merge
    std::string picture;       // when not empty, an SVG picture of what changed goes here
    View pictureView = View::Iso;
};

// What one optimize did, for a batch's summary: the support counts once
// the track was loaded and after the runs; -1 when not reached.
struct OptimizeOutcome {
    std::int64_t supportsBefore = -1;
    std::int64_t supportsAfter = -1;
};

// Prints "Original Track had N Supports" (only when a run happens: a track with
// fewer than 3 tubes is not optimized) and "Optimized Track has N Supports",
// with `thousandsSeparator` between N's groups of three digits, then saves, and
// then writes the picture when one is asked for. Exit 0 when all was written,
// 1 when the load, the save or the picture failed (message on `err`). With
// `outcome`, the counts go there too.
int RunOptimize(const OptimizeArgs& args, std::ostream& out, std::ostream& err, std::string_view thousandsSeparator,
                OptimizeOutcome* outcome = nullptr);

// What is left of an optimize once its track is written to a temporary file:
// the file's commit (its flush to the disk and the rename), "Saved NAME", and
// the save of the picture, already drawn. It holds no document, so a batch
// hands it to a thread that waits for the disk while the job starts on its
// next track.
class OptimizeEnding {
public:
    OptimizeEnding(std::string output, TrackSaveForCommand save, std::optional<Picture> picture,
                   std::string pictureName);

    // RunOptimize's exit code, its last lines on `out` and `err`. Call once.
    int finish(std::ostream& out, std::ostream& err);

private:
    std::string output_;
    TrackSaveForCommand save_;
    std::optional<Picture> picture_;
    std::string pictureName_;
};

// RunOptimize up to its ending: the exit code when it failed before (the
// message on `err`), else what is left to do. RunOptimize is the two in a row.
std::variant<int, OptimizeEnding> StartOptimize(const OptimizeArgs& args, std::ostream& out, std::ostream& err,
                                                std::string_view thousandsSeparator,
                                                OptimizeOutcome* outcome = nullptr);

}  // namespace vk
