#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <new>
#include <string>

#include "cli/count_format.h"
#include "cli/exit_codes.h"
#include "cli/generate_command.h"
#include "cli/info_command.h"
#include "cli/optimize_command.h"
#include "cli/resave_command.h"

namespace vk {

namespace {

constexpr const char* kInputHelp = "Track file to load; its name must end in .vktrack";
constexpr const char* kOutputHelp = "File to write; .vktrack is appended when the name lacks it";

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Loads, checks, optimizes and writes Varkosia track files (.vktrack).",
                 "strutwise"};
    app.set_version_flag("--version", std::string("strutwise ") + VK_STRUTWISE_VERSION);
    app.require_subcommand(1);
    app.footer(
        "Exit codes: 0 success, 1 a track could not be loaded or saved (the reason follows the "
        "message on stderr), 2 a usage error.\nRun 'strutwise COMMAND --help' for a command's "
        "options.");

    ResaveArgs resave;
    CLI::App* resaveCommand = app.add_subcommand(
        "resave", "Load a track and save it again, as the window's Load Track and Save Track do");
    resaveCommand->add_option("IN", resave.input, kInputHelp)->required();
    resaveCommand->add_option("-o,--output", resave.output, kOutputHelp)->required();

    InfoArgs info;
    CLI::App* infoCommand = app.add_subcommand(
        "info", "Show the chunks met while loading a track and the record count of every list");
    infoCommand->add_option("IN", info.input, kInputHelp)->required();
    infoCommand->add_flag("--json", info.json, "Write the report as JSON");

    OptimizeArgs optimize;
    CLI::App* optimizeCommand = app.add_subcommand(
        "optimize",
        "Merge support tubes that continue each other in a straight line through a free node, "
        "as the window's Optimize Supports does, then save");
    optimizeCommand->add_option("IN", optimize.input, kInputHelp)->required();
    optimizeCommand->add_option("-o,--output", optimize.output, kOutputHelp)->required();
    optimizeCommand->add_flag(
        "--until-stable", optimize.untilStable,
        "Repeat whole runs until one removes nothing (or fewer than 3 tubes are left) and say "
        "how many runs that took");
    optimizeCommand->add_flag(
        "--report", optimize.report,
        "List every merge: run, free node, surviving tube, absorbed tube, angle in radians; "
        "tube numbers are positions at the start of that run");

    GenerateArgs generate;
    std::string terrainSize;
    CLI::App* generateCommand = app.add_subcommand(
        "generate", "Write a synthetic track (seeded, reproducible) for tests and benchmarks");
    generateCommand->add_option("-o,--output", generate.output, kOutputHelp)->required();
    generateCommand->add_option("--seed", generate.seed, "Seed of the generator")
        ->capture_default_str();
    generateCommand
        ->add_option("--columns", generate.columns,
                     "Support columns along the circuit: the size of the track")
        ->capture_default_str()
        ->check(CLI::Range(1, kMaxGeneratedColumns));
    generateCommand->add_flag("--terrain", generate.terrain, "Add a terrain grid (64x64)");
    generateCommand
        ->add_option("--terrain-size", terrainSize,
                     "Columns x rows of the terrain grid, e.g. 128x96; implies --terrain")
        ->check(
            [](const std::string& text) {
                return ParseTerrainSize(text)
                           ? std::string()
                           : "expected CxR with both sides from 1 to " +
                                 std::to_string(kMaxTerrainSide) + ", e.g. 64x64";
            },
            "CxR");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return code == static_cast<int>(CLI::ExitCodes::Success) ? kExitSuccess : kExitUsage;
    }

    try {
        if (resaveCommand->parsed()) {
            return RunResave(resave, out, err);
        }
        if (infoCommand->parsed()) {
            return RunInfo(info, out, err);
        }
        if (optimizeCommand->parsed()) {
            return RunOptimize(optimize, out, err, UserNumberLocale());
        }
        if (const auto size = ParseTerrainSize(terrainSize)) {
            generate.terrain = true;
            generate.terrainColumns = size->columns;
            generate.terrainRows = size->rows;
        }
        return RunGenerate(generate, out, err);
    } catch (const std::bad_alloc&) {
        err << "strutwise: out of memory\n";
    } catch (const std::exception& e) {
        err << "strutwise: " << e.what() << '\n';
    }
    return kExitTrackFailure;
}

}  // namespace vk
