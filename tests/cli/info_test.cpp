// `strutwise info`, table and JSON, on tracks made by `strutwise generate`.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/cli_test_support.h"
#include "text/group_thousands.h"
#include "text/share_of_file.h"
#include "trackio/chunk_kinds.h"

namespace vk::test {
namespace {

using InfoTest = CliTest;

// The search goes on one character after the last match, so overlapping matches would count too.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The line of the table's "Records" part for `label`, e.g. "  tubes    1234".
std::string RecordLine(const std::string& label, const std::string& value) {
    // The label with its indent fills 22 columns and the value is set right in 12 more: "tubes"
    // gets 15 spaces after it, and "1234" gets 8 before it. A value longer than 12 characters
    // would wrap the unsigned subtraction, and a label longer than 20 would be cut.
    std::string line = "  " + label;
    line.resize(22, ' ');
    return line + std::string(12 - value.size(), ' ') + value + "\n";
}

TEST_F(InfoTest, TableAndJsonShowTheWalkAndEveryCount) {
    const RunResult generated =
        Run({"generate", "-o", Path("gen"), "--seed", "7", "--columns", "3", "--terrain-size", "5x4"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    // The output was named without an extension, so this also relies on generate adding
    // ".vktrack".
    const std::string track = Path("gen.vktrack");
    // The expected counts come from loading the same file, so the test does not depend on what
    // seed 7 happens to produce.
    const TrackDocument doc = Load(track);

    const RunResult table = Run({"info", track});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.err, "");
    std::size_t at = 0;
    // A track with terrain holds every kind, in the order of the table.
    for (const ChunkKind& kind : ChunkKinds()) {
        const std::string tag(kind.tag);
        // Each search starts where the previous tag was found, so a tag that stands too early in
        // the table is not found and fails as out of order.
        at = table.out.find("\n  " + tag + " ", at);
        ASSERT_NE(at, std::string::npos) << tag << " missing or out of order:\n" << table.out;
    }
    // Together with the loop above, this total means that each kind is listed as known once and
    // nothing else is.
    EXPECT_EQ(Occurrences(table.out, "  known\n"), ChunkKinds().size());
    // The first chunk starts right after the file's first 32 bytes; the JSON part below expects
    // the same offset.
    EXPECT_NE(table.out.find("\n  TRCK              32"), std::string::npos) << table.out;
    const struct {
        const char* label;
        std::size_t count;
    } lists[] = {
        {"track records", doc.trck.trackRecords.size()},
        {"bezier records", doc.bezr.bezierRecords.size()},
        {"segment records", doc.segm.segmentRecords.size()},
        {"foundations", doc.fund.foundations.size()},
        {"rasc records", doc.rasc.rascRecords.size()},
        {"free nodes", doc.fren.freeNodes.size()},
        {"tubes", doc.tube.tubes.size()},
        {"catw records", doc.catw.catwRecords.size()},
        {"scenery records", doc.scen.scenRecords.size()},
        {"scenery objects", doc.scob.scobRecords.size()},
    };
    for (const auto& list : lists) {
        EXPECT_NE(table.out.find(RecordLine(list.label, std::to_string(list.count))), std::string::npos)
            << list.label << "\n"
            << table.out;
    }
    EXPECT_NE(table.out.find(RecordLine("terrain", "5 x 4")), std::string::npos) << table.out;

    const RunResult json = Run({"info", track, "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    // Must stop the test on a wrong length: the loop reads by index, and reading past the end of a
    // const JSON array is undefined.
    ASSERT_EQ(report["chunks"].size(), ChunkKinds().size()) << json.out;
    for (std::size_t i = 0; i < ChunkKinds().size(); ++i) {
        EXPECT_EQ(report["chunks"][i]["tag"], std::string(ChunkKinds()[i].tag));
        EXPECT_EQ(report["chunks"][i]["known"], true);
    }
    EXPECT_EQ(report["chunks"][0]["offset"], 32);
    EXPECT_EQ(report["counts"]["tubes"], doc.tube.tubes.size());
    EXPECT_EQ(report["counts"]["freeNodes"], doc.fren.freeNodes.size());
    EXPECT_EQ(report["terrain"], nlohmann::json::parse(R"({"columns": 5, "rows": 4})"));
    EXPECT_EQ(report["fileSize"], ReadFileBytes(track).size());
}

TEST_F(InfoTest, UnknownChunkIsListedAsSkippedAndAsNotSaved) {
    GeneratorOptions options;
    options.columns = 2;
    std::string bytes = ReadFileBytes(SaveGenerated("plain.vktrack", options));
    // One more top-level chunk: a tag of lower case, a digit and a space,
    // size 0, and the four bytes that the skip passes over after the size
    // field; then 3 bytes that no count reaches.
    ASSERT_GE(bytes.size(), 32U);
    // Bytes 28 to 31 hold the number of top-level chunks, highest byte first. It has to be 3 here,
    // because the next line raises it to 4 by its last byte alone; otherwise the added chunk would
    // lie beyond the count. The length 4 is given because the literal starts with null characters.
    ASSERT_EQ(bytes.substr(28, 4), std::string("\0\0\0\3", 4));
    bytes[31] = '\4';
    // Taken before anything is appended, so it is the place where the new chunk will start.
    const auto offset = static_cast<std::int64_t>(bytes.size());
    // The chunk takes 12 bytes: 4 for the tag, 4 for the size field and 4 that the skip passes
    // over. The "end" after it makes the 3 bytes left over.
    bytes += std::string("x1 z", 4) + std::string(8, '\0') + "end";
    WriteFileBytes(Path("odd.vktrack"), bytes);

    const RunResult table = Run({"info", Path("odd.vktrack")});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(WithoutSlowStepNotes(table.err), "") << "info shows the notes in its report";
    EXPECT_NE(table.out.find("\n  x1 z"), std::string::npos) << "the tag as the file holds it\n" << table.out;
    EXPECT_NE(table.out.find("-  skipped\n"), std::string::npos) << table.out;
    const auto size = static_cast<std::int64_t>(bytes.size());
    // The numbers are formatted by the shared text helpers, so this checks the wording, the order
    // and the values given to them, not the number format itself.
    EXPECT_NE(
        table.out.find("\nNot saved\n  chunk \"x1 z\" at offset " + GroupThousands(offset) + " (12 bytes, " +
                       ShareOfFile(12, size) + " of the file) is of an unknown kind and is not saved\n" +
                       "  3 bytes after the last chunk (" + ShareOfFile(3, size) + " of the file) are not saved\n"),
        std::string::npos)
        << table.out;

    const RunResult json = Run({"info", Path("odd.vktrack"), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    ASSERT_FALSE(report["chunks"].empty()) << json.out;
    // The stored size is 0 as written in the file, while "end" lies 12 bytes after the offset,
    // because it also covers the tag, the size field and the four skipped bytes.
    EXPECT_EQ(report["chunks"].back(),
              nlohmann::json::parse(R"({"tag": "x1 z", "offset": )" + std::to_string(offset) +
                                    R"(, "storedSize": 0, "childCount": null, "known": false, "count": 1, "end": )" +
                                    std::to_string(offset + 12) + "}"))
        << json.out;
    EXPECT_EQ(report["skippedChunks"],
              nlohmann::json::parse(R"([{"tag": "x1 z", "offset": )" + std::to_string(offset) +
                                    R"(, "length": 12, "count": 1, "end": )" + std::to_string(offset + 12) + "}]"))
        << json.out;
    EXPECT_EQ(report["bytesAfterLastChunk"], 3) << json.out;
}

// A file of thousands of parts: the table's "Not saved" list stops after
// twenty with a count, and the JSON lists a thousand of each list with
// exact totals.
TEST_F(InfoTest, ManyPartsAreListedUpToABoundWithExactTotals) {
    // Makes 3000 runs of one chunk each, 8 bytes per chunk. Runs next to each other need different
    // tags, or they would be folded into one entry like the long run at the end of this test.
    WriteFileBytes(Path("many.vktrack"), UnknownChunks(3000, 1));

    const RunResult table = Run({"info", Path("many.vktrack")});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    const std::size_t notSaved = table.out.find("\nNot saved\n");
    ASSERT_NE(notSaved, std::string::npos) << table.out;
    // 11 is the length of "\nNot saved\n", so the notes begin with the first listed part.
    const std::string notes = table.out.substr(notSaved + 11);
    // Twenty parts and the closing line make 21 line breaks; the closing line accounts for the
    // other 3000 - 20 = 2980.
    EXPECT_EQ(Occurrences(notes, "\n"), 21U) << notes;
    EXPECT_TRUE(notes.ends_with("\n  \u2026 and 2,980 more parts not shown\n")) << notes;
    // The chunk table has a bound of its own, 1000 rows, which leaves 2000 for its closing line.
    EXPECT_EQ(Occurrences(table.out, "  skipped\n"), 1000U);
    EXPECT_NE(table.out.find("\n  \u2026 and 2,000 more not shown (3,000 chunks met in all)\n"), std::string::npos);

    const RunResult json = Run({"info", Path("many.vktrack"), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["chunks"].size(), 1000U);
    EXPECT_EQ(report["chunkCount"], 3000);
    EXPECT_EQ(report["chunksNotListed"], 2000);
    ASSERT_EQ(report["skippedChunks"].size(), 1000U);
    // The last entry listed: 999 chunks of 8 bytes lie before it, so it starts at 32 + 999 * 8 =
    // 8024.
    EXPECT_EQ(report["skippedChunks"][999],
              nlohmann::json::parse(R"({"tag": "ZZZZ", "offset": 8024, "length": 8, "count": 1, "end": 8032})"));
    EXPECT_EQ(report["skippedChunkCount"], 3000);
    // The totals include what the list leaves out: 3000 * 8 = 24000 bytes, not the 8000 of the
    // listed entries.
    EXPECT_EQ(report["skippedBytes"], 24000);
    EXPECT_EQ(report["skippedRunsNotListed"], 2000);

    // A run of one tag is one entry, however long.
    WriteFileBytes(Path("run.vktrack"), UnknownChunks(1, 40000));
    const nlohmann::json folded = nlohmann::json::parse(Run({"info", Path("run.vktrack"), "--json"}).out);
    // 40000 chunks of 8 bytes are 320000 bytes, and the run ends at 32 + 320000 = 320032.
    EXPECT_EQ(
        folded["skippedChunks"],
        nlohmann::json::parse(R"([{"tag": "YYYY", "offset": 32, "length": 320000, "count": 40000, "end": 320032}])"));
    EXPECT_EQ(folded["chunks"].size(), 1U);
}

TEST_F(InfoTest, FailedLoadWritesNothingOnStdout) {
    // For a single file a failed load leaves stdout empty with --json too. With several files the
    // failure becomes an entry of the array instead, as the test of many tracks shows.
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"info", Path("missing.vktrack")};
        if (json) {
            args.emplace_back("--json");
        }
        const RunResult run = Run(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // Only the start of stderr is compared, so further lines may follow the message.
        EXPECT_EQ(run.err.rfind("Error Loading Track File!\nCannot load " + Path("missing.vktrack") +
                                    ": the file does not exist.\n",
                                0),
                  0U)
            << run.err;
    }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// Several files, or a folder: one section each, an array with --json, and
// exit 1 when any load failed while the others are still reported.
TEST(InfoOfManyTracks, GiveOneSectionOrReportEach) {
    ScratchFolder folder;
    const auto path = [&](const std::string& name) { return (folder.path() / name).string(); };
    // One extension is in capitals, so the folder run below also shows that tracks are picked
    // without regard to case.
    for (const auto& [name, seed] : {std::pair{"a.vktrack", 1}, std::pair{"b.VKTRACK", 2}}) {
        // The pair holds an int, and braces do not allow narrowing a variable to an unsigned type
        // without a cast.
        TrackDocument doc = GenerateTrack({.seed = static_cast<std::uint64_t>(seed), .columns = 20});
        ASSERT_TRUE(SaveTrackFile(doc, path(name)).ok());
    }
    // This one has a track's extension but not its content, so the folder run takes it and fails
    // to load it; notes.txt must be passed over without an error.
    WriteFileBytes(path("bad.vktrack"), "This is not a track");
    WriteFileBytes(path("notes.txt"), "not taken");
    // Given a folder, the good tracks go to stdout and the failed one to stderr, each under its
    // own heading, and the single failure is enough for exit code 1.
    const RunResult text = RunProcess(STRUTWISE_BINARY, {"info", folder.path().string()}, {}, folder.path());
    EXPECT_EQ(text.exitCode, 1);
    for (const char* name : {"a.vktrack", "b.VKTRACK"}) {
        EXPECT_NE(text.out.find("== " + path(name) + " ==\nTrack file   " + path(name)), std::string::npos) << text.out;
    }
    EXPECT_NE(text.err.find("== " + path("bad.vktrack") + " ==\nError Loading Track File!"), std::string::npos);
    EXPECT_EQ(text.out.find("notes.txt"), std::string::npos);

    // Files named one by one are reported in the order of the arguments, and the failed one keeps
    // its place in the array with an "error" text.
    const RunResult json =
        RunProcess(STRUTWISE_BINARY, {"info", path("b.VKTRACK"), path("bad.vktrack"), "--json"}, {}, folder.path());
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json reports = nlohmann::json::parse(json.out);
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0]["file"], path("b.VKTRACK"));
    EXPECT_GT(reports[0]["counts"]["tubes"].get<int>(), 0) << reports[0].dump();
    EXPECT_NE(reports[1]["error"].get<std::string>().find("it is not a track file"), std::string::npos);
}

}  // namespace
}  // namespace vk::test
