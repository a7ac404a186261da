// The table and the JSON of a batch's summary.
#include "cli/batch_summary.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/json_text.h"
#include "text/group_thousands.h"
#include "text/printable_bytes.h"

namespace vk {

namespace {

using Json = nlohmann::ordered_json;

// Renders a batch's results either as an aligned table for people or as JSON for scripts. Both
// forms take their totals from one pass over the tracks, which counts every status but sums the
// figures of written tracks only, so the two agree. The table builds its figures before it prints
// a row, since each column is as wide as its widest cell. Widths are counted in characters because
// the arrow and many file names take several bytes per character.
const char* StatusWord(TrackStatus status) {
    switch (status) {
        case TrackStatus::Optimized: return "optimized";
        case TrackStatus::Failed: return "failed";
        case TrackStatus::Abandoned: return "abandoned";
        case TrackStatus::NotStarted: return "not started";
    }
    return "";
}

// Rounded to tenths first, so that a carry reaches the whole seconds: 59.96 gives 600 tenths,
// "60.0 s".
std::string Seconds(double seconds) {
    const long long tenths = std::llround(seconds * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// The columns that a UTF-8 text takes: its characters, not its bytes.
std::size_t Columns(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the three bytes of
    // "→" make one column.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// A text wider than `width` comes back whole, not cut. The comparison also keeps the unsigned
// subtraction from wrapping round.
std::string Padded(std::string text, std::size_t width) {
    const std::size_t columns = Columns(text);
    if (columns < width) text.append(width - columns, ' ');
    return text;
}

// The sums behind the table's last two lines and the JSON's "totals".
struct Totals {
    // Indexed by the numeric value of TrackStatus. CountsText and the JSON rely on the same order,
    // so a new or moved status has to be changed in all of them.
    std::size_t counts[4] = {0, 0, 0, 0};
    std::int64_t supportsBefore = 0;
    std::int64_t supportsAfter = 0;
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
};

// The figures of the tracks written; the others wrote nothing.
Totals Add(const BatchSummary& summary) {
    Totals totals;
    for (const BatchTrackResult& track : summary.tracks) {
        // Counted before the others are skipped, so the four counts add up to the number of
        // tracks.
        ++totals.counts[static_cast<int>(track.status)];
        // This also keeps the -1 of an unknown support count, which a track that never started
        // still holds, out of the sums.
        if (track.status != TrackStatus::Optimized) continue;
        totals.supportsBefore += track.supportsBefore;
        totals.supportsAfter += track.supportsAfter;
        totals.bytesBefore += track.bytesBefore;
        totals.bytesAfter += track.bytesAfter;
    }
    return totals;
}

// "398 optimized, 2 failed": the statuses that occur.
std::string CountsText(const Totals& totals) {
    std::string text;
    for (int status = 0; status < 4; ++status) {
        // The optimized count is printed even at zero, so a batch where all failed reads "0
        // optimized, 2 failed" and the text is never empty.
        if (totals.counts[status] == 0 && status != 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(totals.counts[status]) + " " + StatusWord(static_cast<TrackStatus>(status));
    }
    return text;
}

}  // namespace

void WriteSummaryTable(const BatchSummary& summary, std::ostream& out, std::string_view thousandsSeparator) {
    const auto group = [&](std::int64_t n) { return GroupThousands(n, thousandsSeparator); };
    // The width of the words "track" and "total", the least that this column needs.
    std::size_t nameWidth = 5;
    for (const BatchTrackResult& track : summary.tracks) {
        // Measured on the printable form, since that is what the row shows and its length can
        // differ from the raw name's.
        nameWidth = std::max(nameWidth, Columns(PrintableName(track.input)));
    }
    // Both run parallel to `summary.tracks`: a track that was not written gets an empty text, so
    // that one index serves all three.
    std::vector<std::string> supports;
    std::vector<std::string> bytes;
    // The columns of the heading "supports before → after"; the 20 below is that of "bytes before
    // → after". A changed heading needs its number changed too.
    std::size_t supportsWidth = 23;
    std::size_t bytesWidth = 20;
    for (const BatchTrackResult& track : summary.tracks) {
        const bool done = track.status == TrackStatus::Optimized;
        supports.push_back(done ? group(track.supportsBefore) + " → " + group(track.supportsAfter) : "");
        bytes.push_back(done ? group(static_cast<std::int64_t>(track.bytesBefore)) + " → " +
                                   group(static_cast<std::int64_t>(track.bytesAfter))
                             : "");
        supportsWidth = std::max(supportsWidth, Columns(supports.back()));
        bytesWidth = std::max(bytesWidth, Columns(bytes.back()));
    }
    const Totals totals = Add(summary);
    const std::string totalSupports = group(totals.supportsBefore) + " → " + group(totals.supportsAfter);
    const std::string totalBytes = group(static_cast<std::int64_t>(totals.bytesBefore)) + " → " +
                                   group(static_cast<std::int64_t>(totals.bytesAfter));
    // The totals can have more digits than any single row, so they widen the columns before the
    // heading is printed.
    supportsWidth = std::max(supportsWidth, Columns(totalSupports));
    bytesWidth = std::max(bytesWidth, Columns(totalBytes));
    const auto cell = [](const std::string& text, std::size_t width) { return Padded(text, width); };
    out << "\n"
        << Padded("track", nameWidth) << "  " << cell("supports before → after", supportsWidth) << "  "
        << cell("bytes before → after", bytesWidth) << "  time\n";
    for (std::size_t i = 0; i < summary.tracks.size(); ++i) {
        const BatchTrackResult& track = summary.tracks[i];
        out << Padded(PrintableName(track.input), nameWidth) << "  ";
        // Only a written track fills the figure columns. The other rows put a message in their
        // place, which may run past the columns because nothing follows it.
        switch (track.status) {
            case TrackStatus::Optimized:
                out << cell(supports[i], supportsWidth) << "  " << cell(bytes[i], bytesWidth) << "  "
                    << Seconds(track.seconds) << '\n';
                break;
            case TrackStatus::Failed:
                // A reason can have several lines, but a row takes only the first. Without a line
                // break `find` gives npos, and `substr` then returns the whole text.
                out << "failed: " << track.reason.substr(0, track.reason.find('\n')) << '\n';
                break;
            case TrackStatus::Abandoned: out << "abandoned: interrupted, nothing written\n"; break;
            case TrackStatus::NotStarted: out << "not started: interrupted before its turn\n"; break;
        }
    }
    // The time here is that of the whole batch, not the sum of the rows, which can be larger when
    // several jobs run at once.
    out << Padded("total", nameWidth) << "  " << cell(totalSupports, supportsWidth) << "  "
        << cell(totalBytes, bytesWidth) << "  " << Seconds(summary.seconds) << '\n';
    out << CountsText(totals) << " (" << summary.jobs << (summary.jobs == 1 ? " job" : " jobs") << ")";
    if (summary.interruption != 0) out << "; interrupted";
    out << '\n';
}

void WriteSummaryJson(const BatchSummary& summary, std::ostream& out) {
    Json tracks = Json::array();
    for (const BatchTrackResult& track : summary.tracks) {
        // The ordered JSON type writes keys in the order they are added, so the common three come
        // first in each entry.
        Json entry{
            {"input", JsonText(track.input)}, {"output", JsonText(track.output)}, {"status", StatusWord(track.status)}};
        // Figures that do not apply are left out rather than written as 0 or -1, so a reader must
        // look at "status" before asking for them.
        if (track.status == TrackStatus::Optimized) {
            entry["supportsBefore"] = track.supportsBefore;
            entry["supportsAfter"] = track.supportsAfter;
            entry["bytesBefore"] = track.bytesBefore;
            entry["bytesAfter"] = track.bytesAfter;
        }
        // A failed track has a time, since it ran until its failure; an abandoned one gets none,
        // even though its result holds one.
        if (track.status == TrackStatus::Optimized || track.status == TrackStatus::Failed) {
            entry["seconds"] = track.seconds;
        }
        // All the lines of the reason, where the table shows just the first.
        if (track.status == TrackStatus::Failed) entry["reason"] = JsonText(track.reason);
        tracks.push_back(std::move(entry));
    }
    const Totals totals = Add(summary);
    // The totals come from `summary`, so moving the array of entries away here loses nothing that
    // is needed later.
    const Json report{{"tracks", std::move(tracks)},
                      {"totals",
                       {{"optimized", totals.counts[0]},
                        {"failed", totals.counts[1]},
                        {"abandoned", totals.counts[2]},
                        {"notStarted", totals.counts[3]},
                        {"supportsBefore", totals.supportsBefore},
                        {"supportsAfter", totals.supportsAfter},
                        {"bytesBefore", totals.bytesBefore},
                        {"bytesAfter", totals.bytesAfter},
                        {"seconds", summary.seconds}}},
                      {"jobs", summary.jobs},
                      {"interrupted", summary.interruption != 0}};
    out << report.dump(2) << '\n';
}

}  // namespace vk
