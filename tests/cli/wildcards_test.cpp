// Wildcards in arguments: on Windows the program matches them against a
// scratch folder of tracks; on POSIX systems the shell has done that, and
// every argument comes back as typed.
#include "cli/wildcards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "fileio/utf8_path.h"
#include "tests/support/cli_test_support.h"

namespace vk::test {
namespace {

#ifdef _WIN32
constexpr bool kProgramExpands = true;
#else
constexpr bool kProgramExpands = false;
#endif

// Runs a test from inside its scratch folder, so that names without a folder
// part are looked up there, as in a Command Prompt opened on the folder.
// Names in UTF-8: "Über", and one character that UTF-16 holds in two units.
constexpr const char* kUber = "\u00DCber.vktrack";
constexpr const char* kClef = "\U0001D11E.vktrack";

class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path before_;
};

class WildcardsTest : public CliTest {
protected:
    void SetUp() override {
        for (const char* name :
             {"a.vktrack", "B.vktrack", "cc.vktrack", "Spaced name.vktrack", kUber, kClef, "notes.txt", "README",
              "hidden.vktrack", "system.vktrack", "sub/x.vktrack", "sub/Y.VKTRACK"}) {
            const std::filesystem::path path = PathFromUtf8(folder_.file(name));
            std::filesystem::create_directories(path.parent_path());
            WriteFileBytes(path, "VRKS");
        }
        std::filesystem::create_directory(PathFromUtf8(folder_.file("folder.vktrack")));
#ifdef _WIN32
        // Hidden and system files, which `dir` does not list, are not matched
        // either. Elsewhere files have no such attributes.
        ASSERT_TRUE(::SetFileAttributesW(PathFromUtf8(folder_.file("hidden.vktrack")).c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(::SetFileAttributesW(PathFromUtf8(folder_.file("system.vktrack")).c_str(), FILE_ATTRIBUTE_SYSTEM));
#endif
    }
};

TEST_F(WildcardsTest, FileNamesMatchAsInCmdFolderPartsStayAsTyped) {
    const std::string uber = kUber;
    const std::string clef = kClef;
    const std::vector<std::string> tracks = {"a.vktrack", "B.vktrack", "cc.vktrack", "Spaced name.vktrack", uber, clef};
    const struct {
        std::string typed;
        std::vector<std::string> expanded;  // by the program, on Windows
    } cases[] = {
        // Sorted without regard to case; no folder, hidden or system file.
        {"*.vktrack", tracks},
        {"*.VKTRACK", tracks},
        {"?.vktrack", {"a.vktrack", "B.vktrack", clef}},
        {"b.*", {"B.vktrack"}},
        {"* name.vktrack", {"Spaced name.vktrack"}},
        {"\u00FC*", {uber}},  // "ü*": UTF-8 in, upper and lower case alike beyond ASCII
        {"*", {"a.vktrack", "B.vktrack", "cc.vktrack", "notes.txt", "README", "Spaced name.vktrack", uber, clef}},
        {"*.*", {"a.vktrack", "B.vktrack", "cc.vktrack", "notes.txt", "README", "Spaced name.vktrack", uber, clef}},
        {"sub\\*.vktrack", {"sub\\x.vktrack", "sub\\Y.VKTRACK"}},
        {"sub/*.vktrack", {"sub/x.vktrack", "sub/Y.VKTRACK"}},
        {".\\sub\\?.vktrack", {".\\sub\\x.vktrack", ".\\sub\\Y.VKTRACK"}},
        // Stay as typed: no match (not even through an 8.3 short name such as
        // A~1.VKT), a wildcard in a folder part, a missing folder, no wildcard.
        {"*.vkt", {"*.vkt"}},
        {"*.svg", {"*.svg"}},
        {"s*b\\*.vktrack", {"s*b\\*.vktrack"}},
        {"missing\\*.vktrack", {"missing\\*.vktrack"}},
        {"a.vktrack", {"a.vktrack"}},
        {"missing.vktrack", {"missing.vktrack"}},
        {"--out-dir", {"--out-dir"}},
    };
    const InFolder inFolder(folder_.path());
    for (const auto& c : cases) {
        const std::vector<std::string> expected = kProgramExpands ? c.expanded : std::vector<std::string>{c.typed};
        EXPECT_EQ(ExpandWildcards({c.typed}), expected) << c.typed;
    }
}

TEST_F(WildcardsTest, ExpandedNamesTakeTheirArgumentsPlace) {
    const std::string folder = folder_.file("");
    const std::vector<std::string> typed = {"info", folder + "\\?.vktrack", "--json", "*.svg", folder + "/sub/x*"};
    const std::vector<std::string> expanded = {
        "info",  folder + "\\a.vktrack",   folder + "\\B.vktrack", folder + "\\" + kClef, "--json",
        "*.svg", folder + "/sub/x.vktrack"};
    EXPECT_EQ(ExpandWildcards(typed), kProgramExpands ? expanded : typed);
}

// The program as a user in a Command Prompt runs it: `strutwise info
// *.vktrack` in a folder of two tracks reports on both.
using WildcardCommandTest = CliTest;

TEST_F(WildcardCommandTest, InfoOverAWildcardReportsEveryTrack) {
    if (!kProgramExpands) GTEST_SKIP() << "the shell expands wildcards here";
    GeneratorOptions small;
    small.columns = 2;
    SaveGenerated("first.vktrack", small);
    SaveGenerated("Second.vktrack", small);
    const InFolder inFolder(folder_.path());
    const RunResult run = Run({"info", "*.vktrack"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto first = run.out.find("first.vktrack");
    const auto second = run.out.find("Second.vktrack");
    EXPECT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(second, std::string::npos) << run.out;
    EXPECT_LT(first, second) << run.out;
}

}  // namespace
}  // namespace vk::test
