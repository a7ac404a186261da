// `strutwise resave` (and the load/save failure handling that every command
// shares), run as the real binary.
#include <gtest/gtest.h>

#include <algorithm>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/utf8_path.h"
#include "tests/support/cli_test_support.h"
#include "text/group_thousands.h"
#include "text/share_of_file.h"

namespace vk::test {
namespace {

using ResaveTest = CliTest;

// These tests compare exit codes, messages and the files left in the folder, mostly as exact text.
// Damaged inputs are made from the bytes of a valid generated track with one thing changed, so the
// cause of each failure is known. Several tests loop over resave and optimize, because both must
// treat a bad or damaged input alike. The POSIX tests at the end that need a redirection or a
// limit build a shell command, send stderr to a file and read it back from there.
TEST_F(ResaveTest, ResaveOfASavedTrackGivesTheSameBytesUnderTheExtendedName) {
    GeneratorOptions options;
    options.columns = 6;
    options.terrain = true;
    options.terrainColumns = 5;
    options.terrainRows = 3;
    const std::string input = SaveGenerated("in.vktrack", options);

    const RunResult run = Run({"resave", input, "-o", Path("out")});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string original = ReadFileBytes(input);
    // Without this, two empty strings would pass the comparison below.
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(ReadFileBytes(Path("out.vktrack")), original);
    const std::string size = std::to_string(original.size());
    EXPECT_EQ(run.out, "Saved " + Path("out.vktrack") + " (" + size + " bytes)\n");
}

// Names outside every single-byte code page reach the file system intact: on
// Windows the arguments arrive in UTF-16 and names are kept in UTF-8 inside.
TEST_F(ResaveTest, NamesWithAnyCharactersLoadAndSave) {
    const std::string original = ReadFileBytes(SaveGenerated("plain.vktrack"));
    const std::string folder = Path("");  // ends in the separator
    // The two names mix Latin letters with umlauts and Chinese characters, so no single-byte code
    // page could hold either of them.
    const std::string input = folder + "Bahnh\u00f6fe \u6771\u4eac.vktrack";
    const std::string output = folder + "Ausgabe \u00fc \u4eac";
    // On Windows a path built from a plain std::string is read in the active code page, so the
    // UTF-8 name has to be converted explicitly.
    WriteFileBytes(PathFromUtf8(input), original);

    const RunResult run = Run({"resave", input, "-o", output});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Saved " + output + ".vktrack (" + std::to_string(original.size()) + " bytes)\n");
    EXPECT_EQ(ReadFileBytes(PathFromUtf8(output + ".vktrack")), original);
}

TEST_F(ResaveTest, FailedLoadExitsOneWithTheReasonAndWritesNothing) {
    const std::string valid = ReadFileBytes(SaveGenerated("valid.vktrack"));
    // The content is valid here, so the name's extension alone must make the load fail.
    WriteFileBytes(Path("track.txt"), valid);
    // Only the first four bytes differ; the length and all that follows stay as in the valid file.
    WriteFileBytes(Path("magic.vktrack"), "XXXX" + valid.substr(4));
    WriteFileBytes(Path("cut.vktrack"), valid.substr(0, valid.size() / 2));
    const std::string kept = "an existing file that a failed command must leave alone";

    for (const char* input : {"missing.vktrack", "track.txt", "magic.vktrack", "cut.vktrack"}) {
        SCOPED_TRACE(input);
        for (const char* command : {"resave", "optimize"}) {
            SCOPED_TRACE(command);
            // Written anew for each command, so that damage done by one cannot be blamed on the
            // next.
            WriteFileBytes(Path("kept.vktrack"), kept);

            const RunResult intoExisting = Run({command, Path(input), "-o", Path("kept.vktrack")});
            const RunResult intoNew = Run({command, Path(input), "-o", Path("new.vktrack")});

            for (const RunResult& run : {intoExisting, intoNew}) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.out, "");
                const std::string headline = "Error Loading Track File!\nCannot load " + Path(input) + ": ";
                EXPECT_EQ(run.err.substr(0, headline.size()), headline) << run.err;
                // The 1 stands for the closing newline: a message that ends right after the colon
                // does not pass.
                EXPECT_GT(run.err.size(), headline.size() + 1) << "the reason is missing";
            }
            EXPECT_EQ(ReadFileBytes(Path("kept.vktrack")), kept);
            EXPECT_FALSE(std::filesystem::exists(Path("new.vktrack")));
        }
    }
}

TEST_F(ResaveTest, FailedSaveExitsOneAndLeavesTheTargetAsItWas) {
    const std::string input = SaveGenerated("in.vktrack");

    const RunResult noFolder = Run({"resave", input, "-o", Path("no-such-folder/out")});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_EQ(noFolder.out, "");
    // The message names the target with its extension already added, and the parent folder as the
    // part that is absent. It is compared as a prefix, so further lines may follow.
    const std::string headline = "Error Saving Track File!\nCannot save " + Path("no-such-folder/out.vktrack") +
                                 ": the folder " + Path("no-such-folder") + " does not exist.\n";
    EXPECT_EQ(noFolder.err.substr(0, headline.size()), headline) << noFolder.err;

    // A target that cannot be replaced: a folder with the target's name.
    std::filesystem::create_directory(Path("occupied.vktrack"));
    // The file inside shows afterwards that the folder was neither emptied nor replaced.
    WriteFileBytes(Path("occupied.vktrack/inside"), "still here");
    const RunResult occupied = Run({"resave", input, "-o", Path("occupied.vktrack")});
    EXPECT_EQ(occupied.exitCode, 1);
    EXPECT_NE(occupied.err.find("Error Saving Track File!\nCannot save " + Path("occupied.vktrack") +
                                ": a folder has that name.\n"),
              std::string::npos)
        << occupied.err;
    EXPECT_EQ(ReadFileBytes(Path("occupied.vktrack/inside")), "still here");
    // Any name besides these two would be something the failed saves left behind, such as a
    // temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        const std::string name = entry.path().filename().string();
        // The harness's own output files may linger a moment under wine.
        if (name.rfind("process-", 0) == 0) continue;
        EXPECT_TRUE(name == "in.vktrack" || name == "occupied.vktrack") << "left behind: " << name;
    }
}

TEST_F(ResaveTest, WhatTheLoadPassedOverIsNotedAndTheCommandStillSucceeds) {
    const std::string input = SaveGenerated("in.vktrack");
    // ChunkSize leaves out the 8 bytes in front of a chunk's content, while the note counts them.
    // The conversion comes before the addition, so the sum is made in 64 bits.
    const std::string trackTree = GroupThousands(std::int64_t{Load(input).trck.frame.ChunkSize} + 8);
    std::string bytes = ReadFileBytes(input);
    // Only the tag changes. The chunk's size stays right, so the load can step over the whole tree
    // and go on behind it.
    bytes[32] = 'U';  // "TRCK" -> "URCK": the whole track tree becomes unknown
    WriteFileBytes(Path("damaged.vktrack"), bytes + std::string(10, '\0'));
    // The shares in the notes are of the damaged file, so its ten extra bytes count too.
    const auto size = static_cast<std::int64_t>(bytes.size() + 10);
    const std::string treeNote = "note: chunk \"URCK\" at offset 32 (" + trackTree + " bytes, " +
                                 ShareOfFile(std::int64_t{Load(input).trck.frame.ChunkSize} + 8, size) +
                                 " of the file) is of an unknown kind and is not saved\n";

    for (const char* command : {"resave", "optimize"}) {
        const RunResult run = Run({command, Path("damaged.vktrack"), "-o", Path("out.vktrack")});
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        // The notes come in file order, the tree before the trailing bytes, and nothing else may
        // be printed.
        EXPECT_EQ(run.err, treeNote + "note: 10 bytes after the last chunk (less than 1 % of the file) are not saved\n")
            << command;
    }
}

// However many parts a file holds, the notes stop after twenty with a count.
TEST_F(ResaveTest, ManyPartsPassedOverGiveTwentyNotesAndACount) {
    // 40,000 neighbouring chunks of 8 bytes make 320,000 bytes, from offset 32 to 320,032. They
    // count as one part and get a single note.
    WriteFileBytes(Path("runs.vktrack"), UnknownChunks(1, 40000));
    // Here the 3000 chunks do not join into one run, so each counts as a part of its own: 20 are
    // shown and 3000 - 20 = 2,980 are only counted.
    WriteFileBytes(Path("many.vktrack"), UnknownChunks(3000, 1));
    for (const char* command : {"resave", "optimize"}) {
        const RunResult runs = Run({command, Path("runs.vktrack"), "-o", Path("out.vktrack")});
        EXPECT_EQ(runs.exitCode, 0) << command << ": " << runs.err;
        EXPECT_EQ(WithoutSlowStepNotes(runs.err),
                  "note: 40,000 unknown chunks \"YYYY\" from offset 32 to 320,032, 320,000 bytes (more than 99 % of "
                  "the file), are not saved\n")
            << command;

        const RunResult many = Run({command, Path("many.vktrack"), "-o", Path("out.vktrack")});
        EXPECT_EQ(many.exitCode, 0) << command << ": " << many.err;
        const std::string notes = WithoutSlowStepNotes(many.err);
        // Twenty notes and the line with the count.
        EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 21) << command << ":\n" << notes;
        EXPECT_TRUE(notes.starts_with(
            "note: chunk \"YYYY\" at offset 32 (8 bytes, less than 1 % of the file) is of an unknown kind"))
            << command << ":\n"
            << notes;
        EXPECT_TRUE(notes.ends_with("\nnote: \u2026 and 2,980 more parts not shown\n")) << command << ":\n" << notes;
    }
}

// FIFOs, /dev/full and the shell's redirections are POSIX's; the loader's
// test of a folder covers Windows.
#ifndef _WIN32
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

TEST_F(ResaveTest, AnInputThatIsNoRegularFileFailsAtOnce) {
    // Mode 0600 lets the owner read it, so missing permission is not what makes the load fail.
    ASSERT_EQ(::mkfifo(Path("pipe.vktrack").c_str(), 0600), 0);  // no writer: opening it would wait
    const RunResult run = Run({"resave", Path("pipe.vktrack"), "-o", Path("out.vktrack")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Error Loading Track File!\nCannot load " + Path("pipe.vktrack") +
                           ": it is a device or a pipe, not a file.\n");
}

TEST_F(ResaveTest, OutputThatCannotBeWrittenFailsTheCommand) {
    // Each write to this device fails with "no space left", which stands in for a full disk. Not
    // every POSIX system has it.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string input = SaveGenerated("in.vktrack");
    std::string command = ShellQuote(STRUTWISE_BINARY);
    command += " info ";
    command += ShellQuote(input);
    // Only stdout goes to the full device; stderr gets a file, so that the reason can still be
    // read. With buffered output the error may appear only at the flush, and the command has to
    // notice it there too.
    command += " --json >/dev/full 2>";
    command += ShellQuote(Path("stderr.txt"));
    // On POSIX this is a wait status and not the exit code. WEXITSTATUS has a meaning only once
    // WIFEXITED holds, hence the ASSERT.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(WithoutSlowStepNotes(ReadFileBytes(Path("stderr.txt"))),
              "strutwise: cannot write the output: No space left on device\n");
}

// A name with a newline or an escape sequence is shown escaped, so that a
// message stays one line per part and cannot drive the terminal.
TEST_F(ResaveTest, NamesAreShownWithControlCharactersEscaped) {
    const std::string input = SaveGenerated("in.vktrack");
    const RunResult missing = Run({"resave", Path("two\nlines.vktrack"), "-o", Path("out")});
    EXPECT_EQ(missing.exitCode, 1);
    // The newline, byte 0x0A, is expected as the four characters \x0A, with upper-case digits. The
    // line breaks that remain are the message's own.
    EXPECT_EQ(missing.err, "Error Loading Track File!\nCannot load " + Path("two\\x0Alines.vktrack") +
                               ": the file does not exist.\n" + std::strerror(ENOENT) + "\n");
    // A hex escape in C++ takes in every hex digit that follows; here the "[" ends it after 1B.
    // The save is expected to succeed: a control character changes how a name is shown, not
    // whether it is accepted.
    const RunResult saved = Run({"resave", input, "-o", Path("red\x1B[31m")});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out.rfind("Saved " + Path("red\\x1B[31m.vktrack") + " (", 0), 0U) << saved.out;
}

// Past the limit on file sizes (ulimit -f) the write fails like any other
// instead of SIGXFSZ ending the process without a word: the command says
// why, and neither the target nor the temporary file is left.
TEST_F(ResaveTest, ASaveLargerThanTheFileSizeLimitFailsAndCleansUp) {
    const std::string input = SaveGenerated("in.vktrack");
    // The limit is 32 * 512 = 16,384 or 32 * 1024 = 32,768 bytes, and an input above 65,536
    // exceeds both, since resave writes a track of the same size.
    ASSERT_GT(std::filesystem::file_size(input), 64U * 1024U) << "the limit below must cut the save short";
    // 32 blocks of 512 (sh) or 1024 bytes (bash): the input was written before.
    std::string command = "ulimit -f 32; exec " + ShellQuote(STRUTWISE_BINARY) + " resave " + ShellQuote(input) +
                          " -o " + ShellQuote(Path("out")) + " 2>" + ShellQuote(Path("stderr.txt"));
    // The names are quoted once for the inner shell, and the whole command once more for the shell
    // that std::system starts.
    const int status = std::system(("sh -c " + ShellQuote(command)).c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = WithoutSlowStepNotes(ReadFileBytes(Path("stderr.txt")));
    EXPECT_EQ(err, "Error Saving Track File!\nCannot save " + Path("out.vktrack") +
                       ": the file would be larger than this system allows.\n" + std::strerror(EFBIG) +
                       "\nSave it on another disk, or have the limit on the size of files raised.\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        left.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    // stderr.txt comes from the redirection above. Neither out.vktrack nor a partly written file
    // under another name may be there.
    EXPECT_EQ(left, (std::vector<std::string>{"in.vktrack", "stderr.txt"}));
}
#endif

}  // namespace
}  // namespace vk::test
