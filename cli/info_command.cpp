#include "cli/info_command.h"

#include <cstdint>
#include <iomanip>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/json_text.h"
#include "cli/track_steps.h"

namespace vk {

namespace {

struct ListCount {
    const char* label;    // for the table
    const char* jsonKey;  // for --json
    std::int64_t count;
};

std::vector<ListCount> ListCounts(const TrackDocument& doc) {
    const auto n = [](const auto& list) { return static_cast<std::int64_t>(list.size()); };
    return {
        {"track records", "trackRecords", n(doc.trck.trackRecords)},
        {"bezier records", "bezierRecords", n(doc.bezr.bezierRecords)},
        {"segment records", "segmentRecords", n(doc.segm.segmentRecords)},
        {"foundations", "foundations", n(doc.fund.foundations)},
        {"rasc records", "rascRecords", n(doc.rasc.rascRecords)},
        {"free nodes", "freeNodes", n(doc.fren.freeNodes)},
        {"tubes", "tubes", n(doc.tube.tubes)},
        {"catw records", "catwRecords", n(doc.catw.catwRecords)},
        {"scenery records", "sceneryRecords", n(doc.scen.scenRecords)},
        {"scenery objects", "sceneryObjects", n(doc.scob.scobRecords)},
    };
}

struct TextLength {
    const char* label;
    const char* jsonKey;
    std::int64_t length;
};

std::vector<TextLength> TextLengths(const TrackDocument& doc) {
    const auto n = [](const Text& text) { return static_cast<std::int64_t>(text.size()); };
    return {
        {"info text", "info", n(doc.info.infoText)},
        {"environment text 1", "environment1", n(doc.envc.environment.text1)},
        {"environment text 2", "environment2", n(doc.envc.environment.text2)},
    };
}

// What the load passed over: a save of this track would leave it out.
void WriteNotSavedTable(const TrackResult& loaded, std::ostream& out) {
    const std::vector<std::string> notes = SkippedContentNotes(loaded);
    if (notes.empty()) {
        return;
    }
    out << "\nNot saved\n";
    for (const std::string& line : notes) {
        out << "  " << line << '\n';
    }
}

void WriteNotSavedJson(const TrackResult& loaded, std::ostream& out) {
    out << "  \"skippedChunks\": [";
    for (std::size_t i = 0; i < loaded.skippedChunks.size(); ++i) {
        const SkippedChunk& chunk = loaded.skippedChunks[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"tag\": " << JsonString(chunk.tag)
            << ", \"offset\": " << chunk.offset << ", \"length\": " << chunk.length << '}';
    }
    out << (loaded.skippedChunks.empty() ? "],\n" : "\n  ],\n");
    out << "  \"bytesAfterLastChunk\": " << loaded.bytesAfterLastChunk << ",\n";
}

void WriteTable(const std::string& name, std::optional<std::uint64_t> fileSize,
                const TrackDocument& doc, const std::vector<ChunkVisit>& walk,
                std::ostream& out) {
    out << "Track file   " << name << '\n';
    if (fileSize) {
        out << "File size    " << *fileSize << " bytes\n";
    }
    out << "Header       size field " << doc.headerSize << ", " << doc.topLevelCount
        << " top-level chunks\n";

    out << "\nChunks met while loading\n";
    out << "  " << std::left << std::setw(8) << "tag" << std::right << std::setw(12) << "offset"
        << std::setw(14) << "stored size" << std::setw(10) << "children" << "  status\n";
    for (const ChunkVisit& visit : walk) {
        out << "  " << std::left << std::setw(8) << PrintableText(visit.tag) << std::right
            << std::setw(12) << visit.offset << std::setw(14) << visit.storedSize;
        if (visit.known) {
            out << std::setw(10) << visit.childCount << "  known\n";
        } else {
            out << std::setw(10) << "-" << "  skipped\n";
        }
    }

    out << "\nRecords\n";
    for (const ListCount& list : ListCounts(doc)) {
        out << "  " << std::left << std::setw(20) << list.label << std::right << std::setw(12)
            << list.count << '\n';
    }
    out << "  " << std::left << std::setw(20) << "terrain" << std::right << std::setw(12);
    if (doc.tera.terrain.present) {
        out << (std::to_string(doc.tera.terrain.columnCount) + " x " +
                std::to_string(doc.tera.terrain.rowCount))
            << '\n';
    } else {
        out << "absent" << '\n';
    }

    out << "\nText lengths (bytes)\n";
    for (const TextLength& text : TextLengths(doc)) {
        out << "  " << std::left << std::setw(20) << text.label << std::right << std::setw(12)
            << text.length << '\n';
    }
}

void WriteJson(const std::string& name, std::optional<std::uint64_t> fileSize,
               const TrackDocument& doc, const std::vector<ChunkVisit>& walk,
               const TrackResult& loaded, std::ostream& out) {
    out << "{\n";
    out << "  \"file\": " << JsonString(name) << ",\n";
    out << "  \"fileSize\": ";
    if (fileSize) {
        out << *fileSize;
    } else {
        out << "null";
    }
    out << ",\n";
    out << "  \"headerSize\": " << doc.headerSize << ",\n";
    out << "  \"topLevelCount\": " << doc.topLevelCount << ",\n";

    out << "  \"chunks\": [";
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const ChunkVisit& visit = walk[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"tag\": " << JsonString(visit.tag)
            << ", \"offset\": " << visit.offset << ", \"storedSize\": " << visit.storedSize
            << ", \"childCount\": ";
        if (visit.known) {
            out << visit.childCount;
        } else {
            out << "null";
        }
        out << ", \"known\": " << (visit.known ? "true" : "false") << '}';
    }
    out << (walk.empty() ? "],\n" : "\n  ],\n");
    WriteNotSavedJson(loaded, out);

    out << "  \"counts\": {";
    const std::vector<ListCount> counts = ListCounts(doc);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n") << "    \"" << counts[i].jsonKey
            << "\": " << counts[i].count;
    }
    out << "\n  },\n";

    out << "  \"terrain\": ";
    if (doc.tera.terrain.present) {
        out << "{\"columns\": " << doc.tera.terrain.columnCount
            << ", \"rows\": " << doc.tera.terrain.rowCount << '}';
    } else {
        out << "null";
    }
    out << ",\n";

    out << "  \"textLengths\": {";
    const std::vector<TextLength> texts = TextLengths(doc);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n") << "    \"" << texts[i].jsonKey
            << "\": " << texts[i].length;
    }
    out << "\n  }\n";
    out << "}\n";
}

}  // namespace

int RunInfo(const InfoArgs& args, std::ostream& out, std::ostream& err) {
    TrackDocument doc;
    std::vector<ChunkVisit> walk;
    TrackResult loaded;
    if (!LoadTrackForCommand(doc, args.input, err, &walk, &loaded)) {
        return kExitTrackFailure;
    }
    const std::optional<std::uint64_t> fileSize = FileSizeOnDisk(args.input);
    if (args.json) {
        WriteJson(args.input, fileSize, doc, walk, loaded, out);
    } else {
        WriteTable(args.input, fileSize, doc, walk, out);
        WriteNotSavedTable(loaded, out);
    }
    return kExitSuccess;
}

}  // namespace vk
