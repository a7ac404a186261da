// Shared helpers of the command line tests: a scratch folder per test, running
// the real `strutwise` binary with captured output, and small file utilities.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "generator/track_generator.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "trackio/track_file.h"

namespace vk::test {

using RunResult = ProcessResult;

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A busy machine can make any step take over a second, and the command then
// notes it on stderr; such notes are not what the tests look at.
inline std::string WithoutSlowStepNotes(const std::string& err) {
    std::string kept;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const bool note = line.rfind("strutwise: ", 0) == 0 && line.find(" took ") != std::string::npos &&
                          line.size() > 2 && line.compare(line.size() - 2, 2, " s") == 0;
        if (!note) {
            kept += line + "\n";
        }
    }
    return kept;
}

// A track file of nothing but empty unknown chunks, 8 bytes each: `runs` runs
// of two tags in turn, each of `length` chunks.
inline std::string UnknownChunks(int runs, int length) {
    const int chunks = runs * length;
    std::string file = "VRKS" + std::string(24, '\0');
    for (const int shift : {24, 16, 8, 0}) file += static_cast<char>((chunks >> shift) & 0xFF);
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < length; ++i) file += std::string(run % 2 == 0 ? "YYYY" : "ZZZZ") + std::string(4, '\0');
    }
    return file;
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
    std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

    // Runs the binary with `args`; `environment` is one NAME=value assignment
    // or empty (e.g. "LC_ALL=C"). LANG and LC_* are cleared first so that the
    // caller's environment cannot change the output.
    RunResult Run(const std::vector<std::string>& args, const std::string& environment = "") const {
        ProcessEnvironment env{{"LANG", "LANGUAGE", "LC_ALL", "LC_NUMERIC"}, {}};
        if (const auto equals = environment.find('='); equals != std::string::npos) {
            env.set.emplace_back(environment.substr(0, equals), environment.substr(equals + 1));
        }
        const ProcessResult run = RunProcess(STRUTWISE_BINARY, args, env, folder_.path());
        return {run.exitCode, run.out, WithoutSlowStepNotes(run.err)};
    }

    // A generated track saved under `name` in the test folder; returns its path.
    std::string SaveGenerated(const std::string& name, const GeneratorOptions& options = {}) const {
        TrackDocument doc = GenerateTrack(options);
        std::string path = Path(name);
        EXPECT_TRUE(SaveTrackFile(doc, path).ok());
        return path;
    }

    static TrackDocument Load(const std::string& path) {
        TrackDocument doc;
        EXPECT_TRUE(LoadTrackFile(doc, path).ok()) << path;
        return doc;
    }

    ScratchFolder folder_;
};

}  // namespace vk::test
