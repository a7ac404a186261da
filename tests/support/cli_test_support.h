// Shared helpers of the command line tests: a scratch folder per test, running
// the real `strutwise` binary with captured output, and small file utilities.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "generator/track_generator.h"
#include "trackio/track_file.h"

namespace vk::test {

struct RunResult {
    int exitCode = -1;  // -1 when the process did not exit normally (a crash)
    std::string out;
    std::string err;
};

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A busy machine can make any step take over a second, and the command then
// notes it on stderr; such notes are not what the tests look at.
inline std::string WithoutSlowStepNotes(const std::string& err) {
    std::string kept;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const bool note = line.rfind("strutwise: ", 0) == 0 &&
                          line.find(" took ") != std::string::npos && line.size() > 2 &&
                          line.compare(line.size() - 2, 2, " s") == 0;
        if (!note) {
            kept += line + "\n";
        }
    }
    return kept;
}

inline bool LocaleInstalled(const char* name) {
    try {
        std::locale probe(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A fresh folder for one test, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("strutwise-cli-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                   "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // Runs the binary with `args`; `environment` is prefixed as NAME=value
    // assignments (e.g. "LC_ALL=C"). LANG and LC_* are cleared first so that
    // the caller's environment cannot change the output.
    RunResult Run(const std::vector<std::string>& args, const std::string& environment = "") const {
        const std::string outFile = Path("stdout.txt");
        const std::string errFile = Path("stderr.txt");
        // Built by appending: GCC 12 at -O3 warns falsely on `"literal" + string`.
        std::string command = "env -u LANG -u LANGUAGE -u LC_ALL -u LC_NUMERIC ";
        command += environment;
        command += ' ';
        command += ShellQuote(STRUTWISE_BINARY);
        for (const std::string& arg : args) {
            command += ' ';
            command += ShellQuote(arg);
        }
        command += " >";
        command += ShellQuote(outFile);
        command += " 2>";
        command += ShellQuote(errFile);
        const int status = std::system(command.c_str());
        RunResult result;
        if (status != -1 && WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        }
        result.out = ReadFileBytes(outFile);
        result.err = WithoutSlowStepNotes(ReadFileBytes(errFile));
        std::filesystem::remove(outFile);
        std::filesystem::remove(errFile);
        return result;
    }

    // A generated track saved under `name` in the test folder; returns its path.
    std::string SaveGenerated(const std::string& name, const GeneratorOptions& options = {}) const {
        TrackDocument doc = GenerateTrack(options);
        const std::string path = Path(name);
        EXPECT_TRUE(SaveTrackFile(doc, path).ok());
        return path;
    }

    static TrackDocument Load(const std::string& path) {
        TrackDocument doc;
        EXPECT_TRUE(LoadTrackFile(doc, path).ok()) << path;
        return doc;
    }

    std::filesystem::path folder_;
};

}  // namespace vk::test
