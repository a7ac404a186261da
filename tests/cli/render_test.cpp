// `strutwise render` and `strutwise optimize --picture` as the real binary:
// what they print, what they write, and how they fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/cli_test_support.h"

namespace vk::test {
namespace {

// Each test starts from a freshly generated track of 12 columns, saved as in.vktrack, and drives
// the command line through Run. It then compares the exit code, both output streams and the files
// on disk. WroteLine builds the expected report from the picture that is already on disk, so it
// can be called only after the run that writes it. The failing cases are tables of argument lists
// that go through one loop, so a new case needs only a new row.
class RenderTest : public CliTest {
protected:
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so the base's has to be called by hand,
        // before the fixture is used.
        CliTest::SetUp();
        GeneratorOptions options;
        options.columns = 12;
        input_ = SaveGenerated("in.vktrack", options);
    }

    std::string input_;
};

// The size comes from the file and not from the command, so a match shows that the printed count
// is what was written. A picture of 2048 bytes gives "(2048 bytes)", without grouped digits.
std::string WroteLine(const std::string& path) {
    return "Wrote " + path + " (" + std::to_string(ReadFileBytes(path).size()) + " bytes)\n";
}

TEST_F(RenderTest, RenderWritesThePictureOfTheChosenView) {
    const std::string svg = Path("side.svg");
    const RunResult run = Run({"render", input_, "-o", svg, "--view", "side"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, WroteLine(svg));
    EXPECT_EQ(run.err, "");
    const std::string picture = ReadFileBytes(svg);
    // With a start position of 0, rfind can match at index 0 only, which makes this a "starts
    // with" check.
    EXPECT_EQ(picture.rfind("<?xml", 0), 0U);
    // The ">" and "<" require the caption to be the whole text between two tags, not part of a
    // longer one.
    EXPECT_NE(picture.find(">side view, z right, y up<"), std::string::npos);
    EXPECT_NE(picture.find(">in.vktrack: "), std::string::npos);  // the name without folders
}

TEST_F(RenderTest, OptimizePictureLeavesTheSavedTrackAsWithoutIt) {
    // The reference run: same input and options, without the picture. Its output is also the
    // template for the report expected below.
    const RunResult plain = Run({"optimize", input_, "-o", Path("plain.vktrack"), "--until-stable"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string svg = Path("changes.svg");
    const RunResult run =
        Run({"optimize", input_, "-o", Path("pictured.vktrack"), "--until-stable", "--picture", svg, "--view", "top"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Equal bytes also mean equal sizes, so the expected report can reuse the plain run's text
    // from " (" on and swap only the file name. The search for " (" starts at "Saved ", so a
    // bracket earlier in the report cannot be taken for it.
    EXPECT_EQ(ReadFileBytes(Path("pictured.vktrack")), ReadFileBytes(Path("plain.vktrack")));
    // The same report with the picture's line after the save's.
    EXPECT_EQ(run.out, plain.out.substr(0, plain.out.find("Saved ")) + "Saved " + Path("pictured.vktrack") +
                           plain.out.substr(plain.out.find(" (", plain.out.find("Saved "))) + WroteLine(svg));
    const std::string picture = ReadFileBytes(svg);
    // Both classes can be found only if the run merged something, so the generated track must keep
    // at least one pair of tubes to merge.
    EXPECT_NE(picture.find("<path class=\"merged\""), std::string::npos);
    EXPECT_NE(picture.find("<path class=\"absorbed\""), std::string::npos);
    EXPECT_NE(picture.find(">top view, x right, z down<"), std::string::npos);
}

TEST_F(RenderTest, FailuresSayWhyWithTheirExitCode) {
    const std::string missingFolder = Path("no-such-folder") + "/x.svg";
    const std::string cannotSave = "Error Saving Picture!\nCannot save " + missingFolder + ": the folder " +
                                   Path("no-such-folder") + " does not exist.\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        // 2 for a command line that is refused, 1 for a load or save that fails.
        int exitCode;
        // Compared as a prefix, so more text may follow. The empty string matches any text; for
        // those rows the check that stderr is not empty is what counts.
        std::string errStart;
    } cases[] = {
        {"unknown view", {"render", input_, "-o", Path("x.svg"), "--view", "diagonal"}, 2, ""},
        {"view without picture", {"optimize", input_, "-o", Path("o"), "--view", "top"}, 2, ""},
        {"empty picture name", {"render", input_, "-o", ""}, 2, ""},
        {"missing track", {"render", Path("missing.vktrack"), "-o", Path("x.svg")}, 1, "Error Loading Track File!\n"},
        {"unwritable picture", {"render", input_, "-o", missingFolder}, 1, cannotSave},
        {"unwritable picture after optimizing",
         {"optimize", input_, "-o", Path("saved"), "--picture", missingFolder},
         1,
         cannotSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0U) << run.err;
    }
    // The track is saved before the picture is drawn, and stays saved.
    EXPECT_TRUE(std::filesystem::exists(Path("saved.vktrack")));
}

// A picture never replaces a track: a name that could is a usage error,
// refused before the load, so nothing at all is written.
TEST_F(RenderTest, APictureNameThatCouldReplaceATrackIsRefusedBeforeAnyWork) {
    // Taken before the first run. The links below lead to this same file, so a picture written
    // through one of them would show up as changed bytes here.
    const std::string inputBytes = ReadFileBytes(input_);
    // Names that do not look like tracks but lead to one (where the system lets us make them).
    std::vector<std::string> aliases;
    // The overloads with an error code do not throw, so a system that refuses links only shortens
    // the list. A call that succeeds clears the code, so a failed symbolic link does not rule out
    // the hard link.
    std::error_code linkError;
    std::filesystem::create_symlink(input_, Path("link.svg"), linkError);
    if (!linkError) aliases.push_back(Path("link.svg"));
    // A hard link has no target to resolve: it is a second name of the same file, so comparing
    // resolved paths would not find it.
    std::filesystem::create_hard_link(input_, Path("hard.svg"), linkError);
    if (!linkError) aliases.push_back(Path("hard.svg"));
    const struct {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"picture is the input", {"optimize", input_, "-o", Path("out"), "--picture", input_}},
        {"picture is the output once .vktrack is added",
         {"optimize", input_, "-o", Path("out"), "--picture", Path("out.vktrack")}},
        {"picture is another track name, in any case",
         {"optimize", input_, "-o", Path("out"), "--picture", Path("other.VkTrack")}},
        {"render over the input", {"render", input_, "-o", input_}},
        {"render to a track name", {"render", input_, "-o", Path("picture.vktrack")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("strutwise: the picture ", 0), 0U) << run.err;
        EXPECT_NE(run.err.find(".svg"), std::string::npos) << "says what to do: " << run.err;
    }
    for (const std::string& alias : aliases) {
        SCOPED_TRACE(alias);
        EXPECT_EQ(Run({"optimize", input_, "-o", Path("out"), "--picture", alias}).exitCode, 2);
        EXPECT_EQ(Run({"render", input_, "-o", alias}).exitCode, 2);
    }
    EXPECT_EQ(ReadFileBytes(input_), inputBytes);
    // The refusal covers the whole command: optimize must not save its track either, though only
    // the picture's name is at fault.
    EXPECT_FALSE(std::filesystem::exists(Path("out.vktrack")));
    EXPECT_FALSE(std::filesystem::exists(Path("other.VkTrack")));
    EXPECT_FALSE(std::filesystem::exists(Path("picture.vktrack")));
}

}  // namespace
}  // namespace vk::test
