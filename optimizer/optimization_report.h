// What the Optimize Supports command reports, shared by every front end (the
// window and the command line): when a run happens and the two count lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trackio/document.h"

namespace vk {

// A track with fewer tubes than this is left alone: no run, no before-count line.
inline constexpr std::size_t kFewestTubesToOptimize = 3;

inline bool OptimizerRunsOn(const TrackDocument& doc) { return doc.tube.tubes.size() >= kFewestTubesToOptimize; }

// The pattern "###,###,##0": the decimal digits, at least one, no decimals,
// with `thousandsSeparator` (the user's locale's) between groups of three.
std::string FormatSupportCount(std::int64_t count, std::string_view thousandsSeparator);

// "Original Track had N Supports" and "Optimized Track has N Supports".
std::string OriginalCountLine(std::int64_t count, std::string_view thousandsSeparator);
std::string OptimizedCountLine(std::int64_t count, std::string_view thousandsSeparator);

}  // namespace vk
