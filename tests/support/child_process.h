// Starting a program from a test and collecting what it did: its exit code
// and its standard output and error. One implementation per system
// (child_process_posix.cpp, child_process_windows.cpp), so that the same tests run the
// real programs on Linux and under Windows.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vk::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process did not end normally (a crash) or did not start
    std::string out;
    std::string err;
};

// The environment of a started program: this process's, less `unset`, plus
// `set` (name, value).
struct ProcessEnvironment {
    std::vector<std::string> unset;
    std::vector<std::pair<std::string, std::string>> set;
};

// Runs `program` with `arguments` (both UTF-8; each argument reaches the
// program as one argument, whatever it holds) and waits for it to end. The
// output goes through two files in `scratch`, which are removed afterwards.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessEnvironment& environment, const std::filesystem::path& scratch);

// This process's id, for names that parallel test runs must not share.
unsigned long CurrentProcessId();

}  // namespace vk::test
