// Starting programs with posix_spawn, output redirected into files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "tests/support/child_process.h"

// Runs a program to its end: builds its environment and argument arrays, sends its output to two
// files, waits, then reads the files back. Because files rather than pipes take the output, a
// child can write a lot without blocking on a parent that is only waiting. The file names are
// fixed, so runs that overlap in time need different scratch folders.
extern char** environ;

namespace vk::test {

namespace {

// The inner scope closes the stream before the file is removed. A file that was never created
// gives an empty string.
std::string ReadAndRemove(const std::filesystem::path& path) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path);
    return bytes;
}

// Names about to be set count as well, so the inherited value goes before the new one is appended.
// Checking for '=' right after the name keeps LC from matching LC_ALL=C.
bool Unset(const std::string& entry, const ProcessEnvironment& environment) {
    for (const std::string& name : environment.unset) {
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
            return true;
        }
    }
    for (const auto& [name, value] : environment.set) {
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
            return true;
        }
    }
    return false;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessEnvironment& environment, const std::filesystem::path& scratch) {
    const std::string outFile = (scratch / "process-stdout.txt").string();
    const std::string errFile = (scratch / "process-stderr.txt").string();

    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!Unset(*entry, environment)) entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : environment.set) entries.push_back(name + '=' += value);
    std::vector<char*> envp;
    envp.reserve(entries.size() + 1);
    // These pointers reach into the strings of `entries`, which must not grow or change until the
    // spawn is done.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    // posix_spawn does not search PATH, so `program` has to be a path.
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    ProcessResult result;
    if (spawned == 0) {
        int status = 0;
        // A signal can interrupt the wait while the child still runs, hence the retry.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal has no exit status and keeps the -1.
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    result.out = ReadAndRemove(outFile);
    result.err = ReadAndRemove(errFile);
    return result;
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

}  // namespace vk::test
