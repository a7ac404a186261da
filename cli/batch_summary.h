// What a batch did, track by track: the table printed at its end and the
// same as JSON for scripts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

enum class TrackStatus {
    Optimized,   // written
    Failed,      // the load, the save or the picture failed: `reason` says why
    Abandoned,   // in flight when the batch was interrupted; nothing written
    NotStarted,  // the batch was interrupted before its turn
};

struct BatchTrackResult {
    std::string input;
    std::string output;  // the file written (or that would have been)
    TrackStatus status = TrackStatus::NotStarted;
    std::int64_t supportsBefore = -1;  // -1 when unknown
    std::int64_t supportsAfter = -1;
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
    double seconds = 0;
    std::string reason;  // of a failure: the lines of its message but the first
};

struct BatchSummary {
    std::vector<BatchTrackResult> tracks;  // in the order the inputs were named
    double seconds = 0;                    // the whole batch
    unsigned jobs = 1;
    int interruption = 0;  // the signal that stopped the batch, or 0
};

// One row per track, then the totals. Support counts are grouped with
// `thousandsSeparator`.
void WriteSummaryTable(const BatchSummary& summary, std::ostream& out, std::string_view thousandsSeparator);

// {"tracks": [{"input", "output", "status", ...}], "totals": {...}, ...}.
void WriteSummaryJson(const BatchSummary& summary, std::ostream& out);

}  // namespace vk
