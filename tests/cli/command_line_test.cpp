// Parsing: usage errors exit 2 with the message on stderr and nothing on
// stdout; --help on every level and --version exit 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/cli_test_support.h"

namespace vk::test {
namespace {

// Checks the command line's exit codes and which stream its text goes to, in-process and through
// the real program. RunInProcess puts the program name before the given arguments, calls
// RunCommandLine with two string streams in place of stdout and stderr, and returns both texts
// with the exit code. The tests feed it tables of argument lists, so a new case is mostly one more
// row. The last test goes through the fixture's Run instead.
RunResult RunInProcess(std::vector<std::string> args) {
    args.insert(args.begin(), "strutwise");
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until
    // RunCommandLine has returned.
    argv.reserve(args.size());
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.exitCode = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

using CommandLine = CliTest;

TEST_F(CommandLine, UsageErrorsExitTwoWithTheMessageOnStderr) {
    // Every output lands in the test's folder, should a case wrongly run.
    const std::string out = Path("out");
    // The rows go from no command at all to values just out of range: 18446744073709551616 is
    // 2^64, one more than an unsigned 64-bit seed can hold, and "0x5" is well formed as a size but
    // has a zero side.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"resave"},
        {"resave", "in.vktrack"},
        {"resave", "in.vktrack", "-o"},
        {"resave", "a.vktrack", "b.vktrack", "-o", out},
        {"info", "in.vktrack", "--yaml"},
        {"optimize", "in.vktrack"},
        {"optimize", "in.vktrack", "-o", ""},
        {"generate"},
        {"generate", "-o", out, "--columns", "0"},
        {"generate", "-o", out, "--columns", "many"},
        {"generate", "-o", out, "--seed", "-1"},
        {"generate", "-o", out, "--seed", "18446744073709551616"},
        {"generate", "-o", out, "--terrain-size", "64"},
        {"generate", "-o", out, "--terrain-size", "0x5"},
        {"generate", "-o", out, "--terrain-size", "5x-5"},
        {"generate", "-o", out, "--terrain-size", "5x99999"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& arg : args) {
            shown += " " + arg;
        }
        SCOPED_TRACE("strutwise" + shown);
        const RunResult run = RunInProcess(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
    // One check after the loop covers all rows: it shows that some case wrote into the folder, but
    // not which one.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path())) << "a usage error must not write anything";
}

// A word that is not a command, or no command at all, is named as such, with
// the commands listed, instead of the parser's "A subcommand is required".
TEST_F(CommandLine, AMissingOrUnknownCommandIsNamedAndTheCommandsListed) {
    const std::string commands =
        "The commands are: resave, info, optimize, render, generate.\n"
        "Run 'strutwise --help' for more.\n";
    const std::string missing = "strutwise: a command is needed. " + commands;
    const std::string out = Path("out");
    // Words that start with a dash are passed over in the search for the command, so "--bogus"
    // alone counts as no command. The first other word is the one judged: "Optimize" fails for its
    // capital letter, and "in.vktrack" is named even though a real command follows it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, missing},
        {{"--bogus"}, missing},
        {{"frobnicate"}, "strutwise: \"frobnicate\" is not a command. " + commands},
        {{"frobnicate", "in.vktrack", "-o", out}, "strutwise: \"frobnicate\" is not a command. " + commands},
        {{"--bogus", "Optimize", "in.vktrack"}, "strutwise: \"Optimize\" is not a command. " + commands},
        {{"in.vktrack", "optimize"}, "strutwise: \"in.vktrack\" is not a command. " + commands},
    };
    for (const auto& [args, message] : cases) {
        // front() on an empty list is undefined, hence the separate text for the row without
        // arguments.
        SCOPED_TRACE(args.empty() ? "no arguments" : args.front());
        const RunResult run = RunInProcess(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message);
    }
    // The list is the one that --help shows, in its order.
    const RunResult help = RunInProcess({"--help"});
    EXPECT_NE(help.out.find("Usage: strutwise [OPTIONS] COMMAND\n"), std::string::npos) << help.out;
    // The heading's place comes first, so the sort check also proves that the commands stand below
    // it. A missing heading gives npos, the largest size_t, and then the order is wrong and the
    // check fails.
    std::vector<std::size_t> places{help.out.find("\nCommands:\n")};
    for (const char* name : {"resave", "info", "optimize", "render", "generate"}) {
        // The line break, the indent and the space after the name tie the match to an entry of the
        // list, so that the same word inside a description does not count.
        places.push_back(help.out.find(std::string("\n  ") + name + " "));
        ASSERT_NE(places.back(), std::string::npos) << name << " is not listed:\n" << help.out;
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << help.out;
}

TEST_F(CommandLine, HelpOnEveryLevelAndVersionExitZero) {
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"-h"}, {"resave", "--help"}, {"info", "--help"}, {"optimize", "--help"}, {"generate", "-h"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const RunResult run = RunInProcess(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out;
        // With a single argument args[0] is the help option itself, so the top-level help is
        // checked for a command's name instead.
        EXPECT_NE(run.out.find(args.size() == 1 ? "optimize" : args[0]), std::string::npos);
    }
    const RunResult optimizeHelp = RunInProcess({"optimize", "--help"});
    for (const char* option : {"--output", "--until-stable", "--report"}) {
        EXPECT_NE(optimizeHelp.out.find(option), std::string::npos) << option;
    }

    const RunResult version = RunInProcess({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(version.out.rfind("strutwise ", 0), 0U) << version.out;
}

// A name that starts with "/" is a path on every system: on Windows the
// parser would otherwise take "/o" for "-o" and "/no" for an unknown option.
TEST_F(CommandLine, ArgumentsStartingWithASlashAreNames) {
    for (const std::string name : {"/no/such/track.vktrack", "/o", "/output.vktrack"}) {
        SCOPED_TRACE(name);
        const RunResult run = RunInProcess({"info", name});
        EXPECT_EQ(run.exitCode, 1) << "a load failure, not a usage error: " << run.err;
        EXPECT_NE(run.err.find("Error Loading Track File!"), std::string::npos) << run.err;
    }
    // Taken as "-o", the second name would make this a complete command with one input and one
    // output, and no usage error would come of it.
    const RunResult run = RunInProcess({"resave", "/in.vktrack", "/o", Path("out")});
    EXPECT_EQ(run.exitCode, 2) << "\"/o\" is an extra name, not the output option";
}

// Goes through the fixture's Run, so the exit code and both streams are those of a process and not
// of a function call.
TEST_F(CommandLine, ExitCodesAndStreamsOfTheRealProcess) {
    const RunResult usage = Run({"resave", Path("in.vktrack")});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_NE(usage.err.find("--output"), std::string::npos) << usage.err;

    const RunResult help = Run({"generate", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("--terrain-size"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace vk::test
