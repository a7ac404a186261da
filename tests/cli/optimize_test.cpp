// `strutwise optimize`: the window's two report lines in the user's locale,
// --until-stable, --report, the rule for tracks with fewer than 3 tubes, and
// that the file written is exactly the optimized document, also where it is
// written while the runs work.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "optimizer/optimization_report.h"
#include "optimizer/optimizer.h"
#include "tests/support/cli_test_support.h"
#include "tests/support/sample_document.h"
#include "tests/support/structure.h"
#include "text/group_thousands.h"
#include "trackio/early_track_save.h"

namespace vk::test {
namespace {

class OptimizeTest : public CliTest {
protected:
    // A generated track with more than a thousand tubes, so that grouping shows.
    void SetUp() override {
        CliTest::SetUp();
        GeneratorOptions options;
        options.seed = 11;
        options.columns = kColumns;
        input_ = SaveGenerated("in.vktrack", options);
        original_ = Load(input_);
        ASSERT_GE(original_.tube.tubes.size(), 1000U);
    }

    // The bytes that `runs` optimizer runs followed by a save give.
    std::string OptimizedBytes(int runs) {
        TrackDocument doc = original_;
        for (int i = 0; i < runs; ++i) {
            OptimizeSupports(doc);
        }
        const std::string path = Path("expected.vktrack");
        EXPECT_TRUE(SaveTrackFile(doc, path).ok());
        std::string bytes = ReadFileBytes(path);
        std::filesystem::remove(path);
        return bytes;
    }

    static constexpr std::int32_t kColumns = 120;
    std::string input_;
    TrackDocument original_;
};

// Digits with `separator` between groups of three.
std::string Grouped(std::size_t count, char separator) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, separator);
    }
    return digits;
}

// The bytes that a plain save of `doc` writes.
std::string SavedBytes(const TrackDocument& doc) {
    const std::vector<std::uint8_t> image = SavedImage(doc);
    return {image.begin(), image.end()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(OptimizeTest, ReportLinesGroupThousandsAsTheLocaleDoes) {
    const std::string expected = OptimizedBytes(1);
    TrackDocument once = original_;
    OptimizeSupports(once);
    const std::size_t before = original_.tube.tubes.size();
    const std::size_t after = once.tube.tubes.size();
    ASSERT_LT(after, before);

    const struct {
        const char* environment;
        const char* locale;  // must be installed for the case to run
        char separator;
    } cases[] = {
        {"LC_ALL=C", nullptr, ','},              // "C" names no separator: the pattern's own
        {"LC_ALL=no_SUCH.UTF-8", nullptr, ','},  // a locale that cannot be loaded: likewise
        {"LC_ALL=en_US.UTF-8", "en_US.UTF-8", ','},
        {"LC_ALL=de_DE.UTF-8", "de_DE.UTF-8", '.'},
        {"LANG=de_DE.UTF-8", "de_DE.UTF-8", '.'},
    };
    for (const auto& c : cases) {
        if (c.locale != nullptr && !LocaleInstalled(c.locale)) {
            continue;
        }
        SCOPED_TRACE(c.environment);
        const RunResult run = Run({"optimize", input_, "-o", Path("out.vktrack")}, c.environment);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "Original Track had " + Grouped(before, c.separator) + " Supports\nOptimized Track has " +
                               Grouped(after, c.separator) + " Supports\nSaved " + Path("out.vktrack") + " (" +
                               std::to_string(expected.size()) + " bytes)\n");
        EXPECT_EQ(ReadFileBytes(Path("out.vktrack")), expected);
    }
}

TEST_F(OptimizeTest, UntilStableRepeatsRunsUntilOneRemovesNothing) {
    const RunResult run = Run({"optimize", input_, "-o", Path("stable.vktrack"), "--until-stable"}, "LC_ALL=C");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4U) << run.out;
    int runs = 0;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "Stable after %d runs", &runs), 1) << lines[2];
    // One run collapses every straight column of the generated track; the
    // second, which removed nothing, is counted too.
    EXPECT_EQ(runs, 2);

    // The last run removed nothing, the one before it did.
    EXPECT_EQ(ReadFileBytes(Path("stable.vktrack")), OptimizedBytes(runs));
    EXPECT_EQ(OptimizedBytes(runs - 1), OptimizedBytes(runs));
    EXPECT_NE(OptimizedBytes(runs - 2), OptimizedBytes(runs - 1));

    const RunResult again = Run({"optimize", Path("stable.vktrack"), "-o", Path("again.vktrack")}, "LC_ALL=C");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::vector<std::string> againLines = Lines(again.out);
    ASSERT_EQ(againLines.size(), 3U) << again.out;
    EXPECT_EQ(againLines[0].substr(std::string("Original Track had").size()),
              againLines[1].substr(std::string("Optimized Track has").size()));
    EXPECT_EQ(lines[1], againLines[1]);
}

TEST_F(OptimizeTest, ReportListsEveryMergeOfEveryRun) {
    TrackDocument stable = original_;
    const RunResult run =
        Run({"optimize", input_, "-o", Path("out.vktrack"), "--until-stable", "--report"}, "LC_ALL=C");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[1], "run node survivor absorbed angle");

    // Replay the runs in-process and compare every row with what the run reported.
    std::size_t row = 2;
    for (int number = 1;; ++number) {
        std::vector<MergeEvent> merges;
        OptimizeSupports(stable, &merges);
        for (const MergeEvent& merge : merges) {
            ASSERT_LT(row, lines.size());
            std::istringstream fields(lines[row++]);
            int reportedRun = 0;
            MergeEvent reported{};
            fields >> reportedRun >> reported.node >> reported.survivor >> reported.absorbed >> reported.angle;
            ASSERT_TRUE(fields && fields.eof()) << lines[row - 1];
            EXPECT_EQ(reportedRun, number);
            EXPECT_EQ(reported.node, merge.node);
            EXPECT_EQ(reported.survivor, merge.survivor);
            EXPECT_EQ(reported.absorbed, merge.absorbed);
            EXPECT_EQ(reported.angle, merge.angle) << "the angle must read back exactly";
            EXPECT_GT(reported.angle, 3.13159265358979);
        }
        if (merges.empty()) {
            break;
        }
    }
    ASSERT_EQ(lines.size(), row + 3) << "rows beyond the merges made";
    EXPECT_EQ(lines[row], "Optimized Track has " + std::to_string(stable.tube.tubes.size()) + " Supports");
}

TEST_F(OptimizeTest, RunsOnlyWhileATrackHasThreeTubesOrMore) {
    // Two tubes that a run would merge: the first pair merged in the big track.
    std::vector<MergeEvent> merges;
    TrackDocument probe = original_;
    OptimizeSupports(probe, &merges);
    ASSERT_FALSE(merges.empty());
    const List<SupportTube> pair = {original_.tube.tubes[merges[0].survivor], original_.tube.tubes[merges[0].absorbed]};
    TrackDocument mergeable = original_;
    mergeable.tube.tubes = pair;
    OptimizeSupports(mergeable);
    ASSERT_EQ(mergeable.tube.tubes.size(), 1U) << "the pair should merge if a run happened";

    // A column of three tubes that one run joins into one: below three
    // tubes, --until-stable runs no more.
    Structure column;
    std::int32_t below = column.foundation(0, 0, 0);
    for (int storey = 1; storey <= 3; ++storey) {
        const std::int32_t above = column.node(0, static_cast<float>(storey), 0);
        column.tube(storey == 1 ? OnFoundation(below) : OnNode(below), OnNode(above));
        below = above;
    }

    struct Case {
        const char* what;
        TrackDocument doc;
        std::vector<std::string> lines;  // before the "Saved" line
    };
    std::vector<Case> cases;
    for (const std::size_t tubes : {std::size_t{0}, std::size_t{2}}) {
        TrackDocument doc = original_;
        doc.tube.tubes.assign(pair.begin(), pair.begin() + static_cast<std::ptrdiff_t>(tubes));
        cases.push_back({tubes == 0 ? "no tubes" : "two tubes",
                         doc,
                         {"Optimized Track has " + std::to_string(tubes) + " Supports", "Stable after 0 runs"}});
    }
    cases.push_back({"three tubes in a column",
                     column.doc,
                     {"Original Track had 3 Supports", "Optimized Track has 1 Supports", "Stable after 1 run"}});

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SaveTrackFile(c.doc, Path("few.vktrack")).ok());
        const RunResult run =
            Run({"optimize", Path("few.vktrack"), "-o", Path("out.vktrack"), "--until-stable"}, "LC_ALL=C");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), c.lines.size() + 1) << run.out;
        lines.pop_back();
        EXPECT_EQ(lines, c.lines);
        TrackDocument expected = c.doc;
        if (OptimizerRunsOn(expected)) OptimizeSupports(expected);
        EXPECT_EQ(ReadFileBytes(Path("out.vktrack")), SavedBytes(expected));
    }
}

TEST_F(OptimizeTest, ALargeTrackSavedWhileItIsOptimizedIsWhatAPlainSaveWrites) {
    // Past the size from which the save starts while the runs work, large by
    // its tubes, so that the runs take long enough for the writing to reach
    // the tube list meanwhile.
    GeneratorOptions options;
    options.seed = 11;
    options.columns = 10000;
    const std::string input = SaveGenerated("large.vktrack", options);
    ASSERT_GE(std::filesystem::file_size(input), EarlyTrackSave::kSmallestEarlySave);
    TrackDocument optimized = Load(input);
    const std::size_t before = optimized.tube.tubes.size();
    OptimizeSupports(optimized);
    ASSERT_LT(optimized.tube.tubes.size(), before) << "the runs must change what is saved last";

    const RunResult run = Run({"optimize", input, "-o", Path("out.vktrack")}, "LC_ALL=C");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(Path("out.vktrack")), SavedBytes(optimized));
}

}  // namespace
}  // namespace vk::test
