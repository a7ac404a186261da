// `strutwise optimize IN... --out-dir DIR`: many tracks at once, each
// exactly as `strutwise optimize IN -o DIR/NAME` would do it, on every core,
// with a progress line and a summary.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

struct BatchOptimizeArgs {
    std::vector<std::string> inputs;  // files and folders, wildcards not yet expanded
    std::string outDir;
    unsigned jobs = 0;  // 0: one per hardware thread
    bool recursive = false;
    bool untilStable = false;
    bool report = false;
    bool pictures = false;  // DIR/NAME.svg beside each track, NAME with its extension
    bool json = false;      // the summary as JSON, and no per-track lines on `out`
};

// Exit 0 when every track was written, 1 when any failed (the others go on),
// 2 for a usage error (nothing done), 128 + the signal's number when an
// interruption stopped the batch (the summary is printed first). With
// `progressLine`, a line on `err` shows the progress (only for a terminal).
int RunBatchOptimize(const BatchOptimizeArgs& args, std::ostream& out, std::ostream& err,
                     std::string_view thousandsSeparator, bool progressLine);

}  // namespace vk
