// `strutwise info`: the report of what a load met and holds, as a table or as
// JSON. Its record and text rows come from the table of chunk kinds.
#include "cli/info_command.h"

#include <cstdint>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_inputs.h"
#include "cli/exit_codes.h"
#include "cli/json_text.h"
#include "cli/track_steps.h"
#include "cli/wildcards.h"
#include "text/group_thousands.h"
#include "text/printable_bytes.h"
#include "trackio/chunk_kinds.h"

namespace vk {

namespace {

using Json = nlohmann::ordered_json;

// Every figure of one sort (record counts or text lengths) of every chunk
// kind, in the order of the saved tree.
template <class Visit>
void ForEachFigure(ChunkFigureSort sort, Visit&& visit) {
    // The table and the JSON both take their rows from here, which keeps their content and order
    // the same. Figures without a value function are passed over, because the visitors call it
    // unconditionally.
    for (const ChunkKind& kind : ChunkKinds()) {
        for (const ChunkFigure& figure : kind.figures) {
            if (figure.value != nullptr && figure.sort == sort) visit(figure);
        }
    }
}

// Width lasts for one item but alignment stays set on the stream, so each row sets both. A value
// longer than 12 characters is not cut; it pushes past the column.
void WriteRow(std::ostream& out, std::string_view label, const auto& value) {
    out << "  " << std::left << std::setw(20) << label << std::right << std::setw(12) << value << '\n';
}

void WriteTable(const std::string& name, std::optional<std::uint64_t> fileSize, const TrackDocument& doc,
                const ChunkWalk& walk, std::ostream& out) {
    out << "Track file   " << PrintableName(name) << '\n';
    // The size is optional, and its line is left out when it could not be found; the JSON has null
    // there.
    if (fileSize) out << "File size    " << *fileSize << " bytes\n";
    out << "Header       size field " << doc.headerSize << ", " << doc.topLevelCount << " top-level chunks\n";

    out << "\nChunks met while loading\n";
    // The widths 8, 12, 14 and 10 are repeated in the rows below and must change together with
    // them.
    out << "  " << std::left << std::setw(8) << "tag" << std::right << std::setw(12) << "offset" << std::setw(14)
        << "stored size" << std::setw(10) << "children"
        << "  status\n";
    for (const ChunkVisit& visit : walk) {
        out << "  " << std::left << std::setw(8) << PrintableBytes(visit.tag, "\\", HexDigits::Lower) << std::right
            << std::setw(12) << visit.offset << std::setw(14) << visit.storedSize;
        // Only known chunks have a child count to show. An unknown entry may stand for a run of
        // chunks, in which case its count and end offset are printed so that the fold is visible.
        if (visit.known) {
            out << std::setw(10) << visit.childCount << "  known\n";
        } else if (visit.count == 1) {
            out << std::setw(10) << "-"
                << "  skipped\n";
        } else {
            out << std::setw(10) << "-"
                << "  skipped: " << GroupThousands(visit.count) << " in a row, to offset " << GroupThousands(visit.end)
                << '\n';
        }
    }
    // The walk keeps a limited number of entries; this line tells the reader that the list is
    // shorter than what was met.
    if (walk.visitsNotKept() > 0) {
        out << "  \u2026 and " << GroupThousands(walk.visitsNotKept()) << " more not shown ("
            << GroupThousands(walk.chunkCount()) << " chunks met in all)\n";
    }

    out << "\nRecords\n";
    ForEachFigure(ChunkFigureSort::RecordCount,
                  [&](const ChunkFigure& figure) { WriteRow(out, figure.label, figure.value(doc)); });
    // Terrain has two dimensions and may be absent, so it does not come from the figures and is
    // written by hand here and in ReportJson.
    const TeraBlock& terrain = doc.tera.terrain;
    WriteRow(out, "terrain",
             terrain.present ? std::to_string(terrain.columnCount) + " x " + std::to_string(terrain.rowCount)
                             : std::string("absent"));

    out << "\nText lengths (bytes)\n";
    ForEachFigure(ChunkFigureSort::TextLength,
                  [&](const ChunkFigure& figure) { WriteRow(out, figure.label, figure.value(doc)); });
}

// What the load passed over: a save of this track would leave it out.
void WriteNotSavedTable(const TrackResult& loaded, std::ostream& out) {
    const std::vector<std::string> notes = SkippedContentNotes(loaded);
    // No heading is printed when nothing was passed over.
    if (notes.empty()) return;
    out << "\nNot saved\n";
    for (const std::string& line : notes) out << "  " << line << '\n';
}

// The keys are the same for each chunk: an unknown one has a null childCount, so that it cannot be
// mistaken for a chunk with no children.
Json ChunkJson(const ChunkVisit& visit) {
    return Json{{"tag", JsonText(visit.tag)},
                {"offset", visit.offset},
                {"storedSize", visit.storedSize},
                {"childCount", visit.known ? Json(visit.childCount) : Json(nullptr)},
                {"known", visit.known},
                {"count", visit.count},
                {"end", visit.end}};
}

// The JSON type keeps insertion order, so the order of these assignments is the order of the
// output.
Json ReportJson(const std::string& name, std::optional<std::uint64_t> fileSize, const TrackDocument& doc,
                const ChunkWalk& walk, const TrackResult& loaded) {
    Json report;
    report["file"] = JsonText(name);
    report["fileSize"] = fileSize ? Json(*fileSize) : Json(nullptr);
    report["headerSize"] = doc.headerSize;
    report["topLevelCount"] = doc.topLevelCount;
    // Set to an array first, so that an empty walk gives [] and not null. The other lists and
    // objects of the report are prepared in the same way.
    report["chunks"] = Json::array();
    for (const ChunkVisit& visit : walk) report["chunks"].push_back(ChunkJson(visit));
    // The lists hold what the load kept (runs folded, at most a thousand
    // entries); the totals are exact.
    report["chunkCount"] = walk.chunkCount();
    report["chunksNotListed"] = walk.visitsNotKept();
    const SkippedChunks& skipped = loaded.skippedChunks;
    report["skippedChunks"] = Json::array();
    for (const SkippedChunk& chunk : skipped) {
        report["skippedChunks"].push_back(Json{{"tag", JsonText(chunk.tag)},
                                               {"offset", chunk.offset},
                                               {"length", chunk.length},
                                               {"count", chunk.count},
                                               {"end", chunk.end()}});
    }
    report["skippedChunkCount"] = skipped.chunkCount();
    report["skippedBytes"] = skipped.byteCount();
    report["skippedRunsNotListed"] = skipped.runsNotKept();
    report["bytesAfterLastChunk"] = loaded.bytesAfterLastChunk;
    report["counts"] = Json::object();
    ForEachFigure(ChunkFigureSort::RecordCount,
                  [&](const ChunkFigure& figure) { report["counts"][figure.key] = figure.value(doc); });
    const TeraBlock& terrain = doc.tera.terrain;
    // Null marks a track without terrain, where the table says "absent".
    report["terrain"] =
        terrain.present ? Json{{"columns", terrain.columnCount}, {"rows", terrain.rowCount}} : Json(nullptr);
    report["textLengths"] = Json::object();
    ForEachFigure(ChunkFigureSort::TextLength,
                  [&](const ChunkFigure& figure) { report["textLengths"][figure.key] = figure.value(doc); });
    return report;
}

// The report of one file on `out`: a table, or JSON into `json` when given.
// False when the load failed (message on `err`; in `json`, its reason).
bool InfoOfFile(const std::string& name, std::ostream& out, std::ostream& err, Json* json) {
    TrackDocument doc;
    ChunkWalk walk;
    TrackResult loaded;
    // The message is collected first because it may be needed twice: whole on `err`, and its
    // reason alone in the JSON.
    std::ostringstream failure;
    if (!LoadTrackForCommand(doc, name, failure, &walk, &loaded)) {
        err << failure.str();
        if (json != nullptr) {
            const std::string text = failure.str();
            // In "bad\nno file\n" the reason starts at 4 and the next line break is at 11, so 7
            // characters are taken: "no file". Without a line break, npos + 1 wraps to 0 and the
            // whole text is used.
            const std::size_t reason = text.find('\n') + 1;  // after the headline
            *json = Json{{"file", JsonText(name)},
                         {"error", JsonText(text.substr(reason, text.find('\n', reason) - reason))}};
        }
        return false;
    }
    const std::optional<std::uint64_t> fileSize = FileSizeOnDisk(name);
    if (json != nullptr) {
        *json = ReportJson(name, fileSize, doc, walk, loaded);
    } else {
        WriteTable(name, fileSize, doc, walk, out);
        WriteNotSavedTable(loaded, out);
    }
    return true;
}

// The files that the arguments name: a folder's .vktrack files, sorted.
std::vector<std::string> InfoFiles(const std::vector<std::string>& arguments, std::ostream& err) {
    // Keeps the order of the arguments. A name that is no folder is passed on unchecked, so a
    // missing file fails later, at its own load. A folder without tracks gives a note and does not
    // affect the exit code.
    std::vector<std::string> files;
    for (const std::string& argument : ExpandWildcards(arguments)) {
        if (!NamesExistingFolder(argument)) {
            files.push_back(argument);
            continue;
        }
        const std::vector<std::string> found = TrackFilesInFolder(argument);
        if (found.empty()) err << "note: " << PrintableName(argument) << " holds no .vktrack files\n";
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace

int RunInfo(const InfoArgs& args, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> files = InfoFiles(args.inputs, err);
    // One section without a heading, or one JSON object, is given only when the sole argument is
    // itself the file. A folder or pattern that yields one file still gets the list form, so the
    // shape of the output depends on what was asked and not on what was found.
    const bool single = args.inputs.size() == 1 && files.size() == 1 && files.front() == args.inputs.front();
    if (single) {
        Json report;
        // On failure this returns before the JSON is written: `out` stays empty and the reason is
        // only on `err`.
        if (!InfoOfFile(files.front(), out, err, args.json ? &report : nullptr)) return kExitTrackFailure;
        if (args.json) out << report.dump(2) << '\n';
        return kExitSuccess;
    }
    bool failed = false;
    // Made an array at once, so that folders without tracks still give valid JSON: [].
    Json reports = Json::array();
    for (const std::string& file : files) {
        const std::string heading = "== " + PrintableName(file) + " ==\n";
        if (args.json) {
            Json report;
            std::ostringstream failure;
            // The |= always makes the call, so one failure does not keep later files from being
            // read.
            failed |= !InfoOfFile(file, out, failure, &report);
            // The heading goes to `err` with the message, so that the reader can tell which file
            // it belongs to when the streams are separated.
            if (!failure.str().empty()) err << heading << failure.str();
            // A failed file adds its name and error, so the array has one entry per file in the
            // order read.
            reports.push_back(std::move(report));
            continue;
        }
        // Puts a blank line between sections. The comparison is by address, which works because
        // the loop takes each file by reference.
        if (&file != &files.front()) out << '\n';
        out << heading;
        std::ostringstream failure;
        failed |= !InfoOfFile(file, out, failure, nullptr);
        if (!failure.str().empty()) err << heading << failure.str();
    }
    // Written once after the last file, so that `out` holds a single JSON document.
    if (args.json) out << reports.dump(2) << '\n';
    return failed ? kExitTrackFailure : kExitSuccess;
}

}  // namespace vk
