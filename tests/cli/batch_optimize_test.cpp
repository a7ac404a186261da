// `strutwise optimize IN... --out-dir DIR` through the real binary: every
// output is what a single run writes, refusals come before any work, exit
// statuses, the JSON summary, and the progress line only on a terminal.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/cli_test_support.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

// Each test writes generated tracks into the fixture's folder, runs the built binary as a process
// of its own and judges it by exit status, printed text and the files it leaves. Most go through
// Run, which hands back the exit code and both output streams. The two tests at the end need POSIX
// calls and start the child themselves, one to send it a signal and one to give it a terminal.
// Both collect the child with waitpid before they look at its status.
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
        // Only the first half is kept, so the file begins as a track does and then breaks off.
        WriteFileBytes(Path("in/damaged.vktrack"), bytes.substr(0, bytes.size() / 2));
        bytes = ReadFileBytes(SaveGenerated("in/unknown.vktrack", {.seed = 4, .columns = 40}));
        // One letter changes and no byte is added, so the file's size and all later offsets stay
        // as they were.
        bytes[32] = 'U';  // "TRCK" -> "URCK"
        WriteFileBytes(Path("in/unknown.vktrack"), bytes);
        SaveGenerated("in/readonly.vktrack", {.seed = 5, .columns = 30});
        WriteFileBytes(Path("in/notes.txt"), "not a track");
        // Both output folders get the same read-only target, so the batch and the single run meet
        // the same obstacle. The write permission goes last, after "old" has been written.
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
    // The single runs below get the same LC_ALL=C, because their messages are compared with the
    // batch's letter by letter.
    const RunResult batch = Run({"optimize", Path("in"), "--out-dir", Path("out"), "--jobs", "3"}, "LC_ALL=C");
    EXPECT_EQ(batch.exitCode, 1) << "a track failed: " << batch.err;
    for (const char* name : {"a", "b", "damaged", "unknown", "readonly"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".vktrack";
        // Named as the batch names a folder's track, so that the messages match.
        const std::string input = (fs::path(Path("in")) / file).string();
        const RunResult single = Run({"optimize", input, "-o", (fs::path(Path("single")) / file).string()}, "LC_ALL=C");
        // These two checks hold for failures as well: an output that the single run does not make
        // must be absent from the batch too, and the read-only target, there from the start, must
        // have the same bytes in both folders.
        EXPECT_EQ(fs::exists(Path("out/" + file)), fs::exists(Path("single/" + file)));
        EXPECT_EQ(ReadFileBytes(Path("out/" + file)), ReadFileBytes(Path("single/" + file)));
        // The track's lines come whole under its name, as a single run prints them.
        const auto inOut = [&](const std::string& text) {
            // Puts the batch's output folder wherever the single run printed its own, the one
            // difference allowed between the texts. The search resumes behind each match, so
            // replaced text is not searched again; the rest after the last match is added at the
            // end, which is the whole text if nothing matched.
            const std::string from = Path("single");
            std::string replaced;
            std::size_t start = 0;
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
                replaced.append(text, start, at - start).append(Path("out"));
                start = at + from.size();
            }
            return replaced.append(text, start);
        };
        const std::string heading = "== " + input + " ==\n";
        // A track's block goes to standard output if it was written and to standard error if it
        // failed, under the same heading.
        if (single.exitCode == 0) {
            EXPECT_NE(batch.out.find(heading + inOut(single.out)), std::string::npos) << batch.out;
        } else {
            EXPECT_NE(batch.err.find(heading + inOut(single.err)), std::string::npos) << batch.err;
            // The two spaces after the name find the track's row in the summary table; in a
            // heading " ==" follows the name instead.
            const std::size_t row = batch.out.find(input + "  ");
            ASSERT_NE(row, std::string::npos) << batch.out;
            // The first "failed: Cannot" from the row on must have two spaces right before it. If
            // the text is missing, find gives npos on both sides and npos + 2 wraps round to 1, so
            // the check still fails.
            EXPECT_EQ(batch.out.find("failed: Cannot", row), batch.out.find("  failed: Cannot", row) + 2);
        }
    }
    EXPECT_NE(batch.err.find("unknown.vktrack ==\nnote: chunk \"URCK\""), std::string::npos) << batch.err;
    EXPECT_FALSE(fs::exists(Path("out/notes.txt")));
    // Written are a, b and unknown; damaged and readonly fail, which is why the batch exits with
    // 1.
    EXPECT_NE(batch.out.find("3 optimized, 2 failed"), std::string::npos) << batch.out;
    EXPECT_EQ(batch.err.find('\r'), std::string::npos) << "no progress line on a file";
}

TEST_F(BatchOptimizeTest, TheJsonSummaryListsEveryTrackAndTheTotals) {
    fs::create_directories(Path("in/sub"));
    SaveGenerated("in/a.vktrack", {.seed = 1, .columns = 100});
    // The subfolder is reached only through --recursive, and the capital extension must be
    // recognised and kept in the output's name.
    SaveGenerated("in/sub/b.VKTRACK", {.seed = 2, .columns = 60});
    const RunResult run =
        Run({"optimize", Path("in"), "--out-dir", Path("out"), "--recursive", "--json", "--pictures"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    // An assertion, since the lines below index both entries. They also fix the order: a.vktrack
    // comes before sub/b.VKTRACK.
    ASSERT_EQ(summary["tracks"].size(), 2U);
    EXPECT_EQ(summary["tracks"][0]["input"], (fs::path(Path("in")) / "a.vktrack").string());
    EXPECT_EQ(summary["tracks"][1]["output"], (fs::path(Path("out")) / "sub" / "b.VKTRACK").string());
    std::int64_t before = 0;
    for (const auto& track : summary["tracks"]) {
        EXPECT_EQ(track["status"], "optimized");
        // Strictly fewer, so each generated track must hold something to merge.
        EXPECT_LT(track["supportsAfter"].get<std::int64_t>(), track["supportsBefore"].get<std::int64_t>());
        EXPECT_EQ(track["bytesAfter"].get<std::uint64_t>(), fs::file_size(track["output"].get<std::string>()));
        before += track["supportsBefore"].get<std::int64_t>();
    }
    EXPECT_EQ(summary["totals"]["optimized"], 2);
    EXPECT_EQ(summary["totals"]["supportsBefore"], before);
    EXPECT_EQ(summary["interrupted"], false);
    // The picture's name is the whole output name with ".svg" added, not put in place of the
    // extension.
    EXPECT_TRUE(fs::exists(Path("out/a.vktrack.svg")));
    EXPECT_TRUE(fs::exists(Path("out/sub/b.VKTRACK.svg")));
}

// Each is a usage error (exit 2) that says what is wrong, before anything is
// written.
TEST_F(BatchOptimizeTest, ClashesAndMissingOptionsAreRefusedBeforeAnyWork) {
    // The two folders hold tracks of the same file name, which would meet in one output folder.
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
    // The folder exists but is empty, so the refusal is about finding no tracks and not about a
    // missing path.
    fs::create_directories(Path("in/empty-name"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[c.args.size() - 1]);
        std::vector<std::string> args = c.args;
        // Turns the relative names into paths in the test's folder. The command word at index 0,
        // the options and the number after --jobs stay as they are: "--jobs", "2" is left alone,
        // while "--out-dir", "out" becomes "--out-dir" and Path("out"). No argument may be empty,
        // because front() needs a character.
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i].front() != '-' && args[i - 1] != "--jobs") args[i] = Path(args[i]);
        }
        const RunResult run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Nothing before this loop makes the output folder, so finding it here means that a
        // refused run began its work. It is therefore created only after the loop.
        EXPECT_FALSE(fs::exists(Path("out")));
        EXPECT_FALSE(fs::exists(Path("o.vktrack")));
    }
    // Another name of the input, which leads elsewhere as text.
    fs::create_directories(Path("out"));
    // A hard link gives one file two names, so comparing paths, even resolved ones, cannot show
    // that the output is the input.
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
    // No --jobs is given, so this is the number the program picks by itself for two tracks.
    EXPECT_NE(run.out.find("2 optimized (2 jobs)"), std::string::npos) << run.out;
}

#ifndef _WIN32
// Runs the binary in the test folder with its output in files there, as a
// child that the test can signal; returns its id.
pid_t StartBatch(const std::vector<std::string>& arguments, const std::string& folder) {
    // The parent returns at once with the child's id, or with -1 if the fork failed; only the
    // child goes on below.
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int out = ::open((folder + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // execv takes pointers to non-const characters but does not change them, so the casts are
    // harmless. The pointers lead into the caller's strings, which stay alive until the new
    // program replaces the child.
    std::vector<char*> argv{const_cast<char*>(STRUTWISE_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the list by this null pointer. It returns only on failure, and then
    // _exit ends the child without running the test program's exit handlers a second time.
    argv.push_back(nullptr);
    ::execv(STRUTWISE_BINARY, argv.data());
    ::_exit(127);
}

bool HoldsTemporaryFile(const fs::path& folder) {
    std::error_code ec;
    // The error code keeps the walk from throwing when the folder is not there yet or changes
    // under it, as it does while the batch runs. Such an error counts as nothing found.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec)) {
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        if (it->path().filename().string().rfind(".strutwise-", 0) == 0) return true;
    }
    return false;
}

// Ctrl-C while large tracks are being saved: the batch stops, removes the
// temporary files of the tracks in flight, keeps those done, says which is
// which and ends with 130.
TEST_F(BatchOptimizeTest, AnInterruptedBatchLeavesNoTemporaryFile) {
    fs::create_directories(Path("in"));
    // Six large tracks for two jobs leave work undone when the first temporary file appears; the
    // count of abandoned and not started tracks below relies on that.
    for (int i = 0; i < 6; ++i) {
        SaveGenerated("in/large-" + std::to_string(i) + ".vktrack",
                      {.seed = static_cast<std::uint64_t>(i + 1), .columns = 12000});
    }
    const pid_t child =
        StartBatch({"optimize", Path("in"), "--out-dir", Path("out"), "--jobs", "2", "--json"}, Path(""));
    // A failed fork must stop the test here, because kill with -1 would signal every process that
    // the user may signal. The wait after it lasts at most 2000 rounds of 5 ms, about ten seconds,
    // and then the signal is sent anyway.
    ASSERT_GT(child, 0);
    // The early save of a large track makes its temporary file at once.
    for (int wait = 0; wait < 2000 && !HoldsTemporaryFile(Path("out")); ++wait) ::usleep(5000);
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The program has to catch the signal and exit by itself; a child killed by SIGINT has no exit
    // status to compare. 130 is 128 plus 2, the number of SIGINT.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // Checked only after waitpid, when the child can no longer make or remove files.
    EXPECT_FALSE(HoldsTemporaryFile(Path("out")));
    const nlohmann::json summary = nlohmann::json::parse(ReadFileBytes(Path("stdout.txt")));
    EXPECT_EQ(summary["interrupted"], true);
    EXPECT_GE(summary["totals"]["abandoned"].get<int>() + summary["totals"]["notStarted"].get<int>(), 1);
    for (const auto& track : summary["tracks"]) {
        const bool done = track["status"] == "optimized";
        // An output exists exactly when its track is reported as optimized, and those are loaded
        // as well, to show that they are whole.
        EXPECT_EQ(fs::exists(track["output"].get<std::string>()), done) << track.dump();
        if (done) Load(track["output"]);
    }
}

// Only a terminal gets the progress line, redrawn in place with "\r".
TEST_F(BatchOptimizeTest, TheProgressLineIsDrawnOnATerminal) {
    SaveGenerated("a.vktrack");
    SaveGenerated("b.vktrack", {.seed = 2});
    int terminal = -1;
    // Makes a pseudo-terminal and forks: the child has it as standard input, output and error, and
    // the parent reads the other side through `terminal`.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    // The argument list of execl has no types, so its end needs a null that is cast to a pointer.
    if (child == 0) {
        ::execl(STRUTWISE_BINARY, STRUTWISE_BINARY, "optimize", Path("a.vktrack").c_str(), Path("b.vktrack").c_str(),
                "--out-dir", Path("out").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    // Reads until the child has closed its side, which shows as 0 or, on Linux, as an error; both
    // end the loop. Waiting for the child first could hang, with the child blocked on a full
    // terminal buffer.
    for (ssize_t got = 0; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, buffer + got);
    ::close(terminal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    // The count before the slash is left open, since it depends on when the line was drawn.
    EXPECT_NE(shown.find("/2 tracks, "), std::string::npos) << shown;
    EXPECT_NE(shown.find('\r'), std::string::npos) << shown;
    EXPECT_NE(shown.find("2 optimized"), std::string::npos) << shown;
}
#endif

}  // namespace
}  // namespace vk::test
