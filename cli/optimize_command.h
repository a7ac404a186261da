// `strutwise optimize IN -o OUT [--until-stable] [--report]`: the window's
// Optimize Supports command on a file, then a save as `resave` does it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace vk {

struct OptimizeArgs {
    std::string input;
    std::string output;
    bool untilStable = false;  // repeat whole runs until one removes nothing
    bool report = false;       // list every merge
};

// Prints "Original Track had N Supports" (only when a run happens: a track with
// fewer than 3 tubes is not optimized) and "Optimized Track has N Supports",
// with `thousandsSeparator` between N's groups of three digits, then saves. Exit 0 when saved, 1 when the
// load or the save failed (message on `err`).
int RunOptimize(const OptimizeArgs& args, std::ostream& out, std::ostream& err,
                std::string_view thousandsSeparator);

}  // namespace vk
