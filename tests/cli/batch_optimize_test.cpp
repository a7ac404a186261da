// `strutwise optimize IN... --out-dir DIR` through the real binary: every
// output is what a single run writes, refusals come before any work, exit
// statuses, the JSON summary, and the progress line only on a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/cli_test_support.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

class BatchOptimizeTest : public CliTest {
protected:
    // A folder of every kind of track: two valid ones, a damaged one, one
    // whose track tree is of an unknown kind (a note, and it still saves), one
    // whose output is read-only, and a file that is no track (not taken).
    void MakeMixedFolder() {
        fs::create_directories(Path("in"));
        fs::create_directories(Path("out"));
        fs::create_directories(Path("single"));
        SaveGenerated("in/a.vktrack", {.seed = 1, .columns = 300});
        SaveGenerated("in/b.vktrack", {.seed = 2, .columns = 120});
        std::string bytes = ReadFileBytes(SaveGenerated("in/damaged.vktrack", {.seed = 3, .columns = 50}));
        WriteFileBytes(Path("in/damaged.vktrack"), bytes.substr(0, bytes.size() / 2));
        bytes = ReadFileBytes(SaveGenerated("in/unknown.vktrack", {.seed = 4, .columns = 40}));
        bytes[32] = 'U';  // "TRCK" -> "URCK"
        WriteFileBytes(Path("in/unknown.vktrack"), bytes);
        SaveGenerated("in/readonly.vktrack", {.seed = 5, .columns = 30});
        WriteFileBytes(Path("in/notes.txt"), "not a track");
        for (const char* folder : {"out", "single"}) {
            const std::string target = Path(std::string(folder) + "/readonly.vktrack");
            WriteFileBytes(target, "old");
            fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
    }
};

TEST_F(BatchOptimizeTest, EveryOutputIsWhatASingleRunWrites) {
    MakeMixedFolder();
    const RunResult batch = Run({"optimize", Path("in"), "--out-dir", Path("out"), "--jobs", "3"}, "LC_ALL=C");
    EXPECT_EQ(batch.exitCode, 1) << "a track failed: " << batch.err;
    for (const char* name : {"a", "b", "damaged", "unknown", "readonly"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".vktrack";
        const RunResult single = Run({"optimize", Path("in/" + file), "-o", Path("single/" + file)}, "LC_ALL=C");
        EXPECT_EQ(fs::exists(Path("out/" + file)), fs::exists(Path("single/" + file)));
        EXPECT_EQ(ReadFileBytes(Path("out/" + file)), ReadFileBytes(Path("single/" + file)));
        // The track's lines come whole under its name, as a single run prints them.
        const auto inOut = [&](const std::string& text) {
            const std::string from = Path("single");
            std::string replaced;
            std::size_t start = 0;
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
                replaced.append(text, start, at - start).append(Path("out"));
                start = at + from.size();
            }
            return replaced.append(text, start);
        };
        const std::string input = (fs::path(Path("in")) / file).string();  // as a folder's track is named
        const std::string heading = "== " + input + " ==\n";
        if (single.exitCode == 0) {
            EXPECT_NE(batch.out.find(heading + inOut(single.out)), std::string::npos) << batch.out;
        } else {
            EXPECT_NE(batch.err.find(heading + inOut(single.err)), std::string::npos) << batch.err;
            const std::size_t row = batch.out.find(input + "  ");
            ASSERT_NE(row, std::string::npos) << batch.out;
            EXPECT_EQ(batch.out.find("failed: Cannot", row), batch.out.find("  failed: Cannot", row) + 2);
        }
    }
    EXPECT_NE(batch.err.find("unknown.vktrack ==\nnote: chunk \"URCK\""), std::string::npos) << batch.err;
    EXPECT_FALSE(fs::exists(Path("out/notes.txt")));
    EXPECT_NE(batch.out.find("3 optimized, 2 failed"), std::string::npos) << batch.out;
    EXPECT_EQ(batch.err.find('\r'), std::string::npos) << "no progress line on a file";
}

TEST_F(BatchOptimizeTest, TheJsonSummaryListsEveryTrackAndTheTotals) {
    fs::create_directories(Path("in/sub"));
    SaveGenerated("in/a.vktrack", {.seed = 1, .columns = 100});
    SaveGenerated("in/sub/b.VKTRACK", {.seed = 2, .columns = 60});
    const RunResult run =
        Run({"optimize", Path("in"), "--out-dir", Path("out"), "--recursive", "--json", "--pictures"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    ASSERT_EQ(summary["tracks"].size(), 2U);
    EXPECT_EQ(summary["tracks"][0]["input"], (fs::path(Path("in")) / "a.vktrack").string());
    EXPECT_EQ(summary["tracks"][1]["output"], (fs::path(Path("out")) / "sub" / "b.VKTRACK").string());
    std::int64_t before = 0;
    for (const auto& track : summary["tracks"]) {
        EXPECT_EQ(track["status"], "optimized");
        EXPECT_LT(track["supportsAfter"].get<std::int64_t>(), track["supportsBefore"].get<std::int64_t>());
        EXPECT_EQ(track["bytesAfter"].get<std::uint64_t>(), fs::file_size(track["output"].get<std::string>()));
        before += track["supportsBefore"].get<std::int64_t>();
    }
    EXPECT_EQ(summary["totals"]["optimized"], 2);
    EXPECT_EQ(summary["totals"]["supportsBefore"], before);
    EXPECT_EQ(summary["interrupted"], false);
    EXPECT_TRUE(fs::exists(Path("out/a.vktrack.svg")));
    EXPECT_TRUE(fs::exists(Path("out/sub/b.VKTRACK.svg")));
}

// Each is a usage error (exit 2) that says what is wrong, before anything is
// written.
TEST_F(BatchOptimizeTest, ClashesAndMissingOptionsAreRefusedBeforeAnyWork) {
    fs::create_directories(Path("in/x"));
    fs::create_directories(Path("in/y"));
    SaveGenerated("in/x/park.vktrack");
    SaveGenerated("in/y/park.vktrack");
    SaveGenerated("in/solo.vktrack");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases{
        {{"optimize", "in/x/park.vktrack", "in/y/park.vktrack", "--out-dir", "out"},
         "park.vktrack would both be written to"},
        {{"optimize", "in/x", "in/y", "--out-dir", "out"}, "would both be written to"},
        {{"optimize", "in/solo.vktrack", "--out-dir", "in"}, "solo.vktrack is one of the tracks to optimize"},
        {{"optimize", "in/x", "--out-dir", "in/x/../x"}, "is one of the tracks to optimize"},
        {{"optimize", "in/x/park.vktrack", "in/solo.vktrack", "-o", "out.vktrack"}, "need --out-dir"},
        {{"optimize", "in/x"}, "need --out-dir"},
        {{"optimize", "in/solo.vktrack", "-o", "o.vktrack", "--out-dir", "out"}, "excludes"},
        {{"optimize", "in/solo.vktrack", "-o", "o.vktrack", "--jobs", "2"}, "go with --out-dir"},
        {{"optimize", "in/solo.vktrack"}, "--output is required"},
        {{"optimize", "in/empty-name", "--out-dir", "out"}, "no tracks to optimize"},
    };
    fs::create_directories(Path("in/empty-name"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[c.args.size() - 1]);
        std::vector<std::string> args = c.args;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i].front() != '-' && args[i - 1] != "--jobs") args[i] = Path(args[i]);
        }
        const RunResult run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("out")));
        EXPECT_FALSE(fs::exists(Path("o.vktrack")));
    }
    // Another name of the input, which leads elsewhere as text.
    fs::create_directories(Path("out"));
    fs::create_hard_link(Path("in/solo.vktrack"), Path("out/solo.vktrack"));
    const RunResult run = Run({"optimize", Path("in/solo.vktrack"), "--out-dir", Path("out")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("is one of the tracks to optimize"), std::string::npos) << run.err;
}

TEST_F(BatchOptimizeTest, ExitsWithZeroWhenEveryTrackIsWritten) {
    SaveGenerated("a.vktrack");
    SaveGenerated("b.vktrack", {.seed = 2});
    const RunResult run =
        Run({"optimize", Path("a.vktrack"), Path("b.vktrack"), "--out-dir", Path("out"), "--until-stable"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Stable after"), std::string::npos);
    EXPECT_NE(run.out.find("2 optimized (2 jobs)"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vk::test
