#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "cli/thousands_separator.h"
#include "cli/exit_codes.h"
#include "cli/generate_command.h"
#include "cli/info_command.h"
#include "cli/optimize_command.h"
#include "cli/render_command.h"
#include "cli/resave_command.h"

namespace vk {

namespace {

constexpr const char* kInputHelp = "Track file to load; its name must end in .vktrack";
constexpr const char* kOutputHelp = "File to write; .vktrack is appended when the name lacks it";
constexpr const char* kExitCodes =
    "Exit codes: 0 success, 1 a track could not be loaded or saved (the reason\nfollows the "
    "message on stderr), 2 a usage error.";

// An empty output name would silently write a hidden file named ".vktrack".
std::string NonEmptyName(const std::string& name) {
    return name.empty() ? "the file name is empty" : "";
}

bool IsUnsignedDecimal(const std::string& text) {
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Loads, checks, optimizes and writes Varkosia track files (.vktrack).",
                 "strutwise"};
    // "/tracks/a.vktrack" is a path on every system, never a Windows-style
    // option; subcommands inherit this setting when they are added.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("strutwise ") + VK_STRUTWISE_VERSION);
    app.require_subcommand(1);

    ResaveArgs resave;
    CLI::App* resaveCommand =
        app.add_subcommand("resave", "Load a track and save it again, as the window would");
    resaveCommand->add_option("IN", resave.input, kInputHelp)->required();
    resaveCommand->add_option("-o,--output", resave.output, kOutputHelp)
        ->required()
        ->check(NonEmptyName);
    resaveCommand->footer(kExitCodes);

    InfoArgs info;
    CLI::App* infoCommand =
        app.add_subcommand("info", "Show the chunks met while loading and every record count");
    infoCommand->add_option("IN", info.input, kInputHelp)->required();
    infoCommand->add_flag("--json", info.json, "Write the report as JSON");
    infoCommand->footer(kExitCodes);

    OptimizeArgs optimize;
    CLI::App* optimizeCommand = app.add_subcommand(
        "optimize", "Merge straight-through support tubes as Optimize Supports does, then save");
    optimizeCommand->add_option("IN", optimize.input, kInputHelp)->required();
    optimizeCommand->add_option("-o,--output", optimize.output, kOutputHelp)
        ->required()
        ->check(NonEmptyName);
    optimizeCommand->add_flag("--until-stable", optimize.untilStable,
                              "Repeat whole runs until one removes nothing");
    optimizeCommand->add_flag("--report", optimize.report, "List every merge");
    AddPictureOptions(*optimizeCommand, optimize.picture, optimize.pictureView);
    optimizeCommand->footer(
        "Prints \"Original Track had N Supports\" (only when a run happens: a track with\n"
        "fewer than 3 tubes is not optimized) and \"Optimized Track has N Supports\", with\n"
        "N grouped in thousands as your locale does it. --until-stable also prints how\n"
        "many runs it took, counting the last run, which removed nothing (or left fewer\n"
        "than 3 tubes). --report writes one row per merge: run, free node, surviving\n"
        "tube, absorbed tube (positions in the list at the start of that run), angle in\n"
        "radians. --picture draws the result of all runs together.\n\n" +
        std::string(kHugePictureHelp) + "\n\n" +
        std::string(kExitCodes));

    GenerateArgs generate;
    std::string terrainSize;
    CLI::App* generateCommand =
        app.add_subcommand("generate", "Write a synthetic track for tests and benchmarks");
    generateCommand->add_option("-o,--output", generate.output, kOutputHelp)
        ->required()
        ->check(NonEmptyName);
    generateCommand->add_option("--seed", generate.seed, "Seed of the generator")
        ->capture_default_str()
        ->check(
            [](const std::string& text) {
                // CLI11 would wrap a negative number around to a huge seed.
                return IsUnsignedDecimal(text) ? std::string()
                                               : "expected a decimal number from 0 to 2^64-1";
            },
            "UINT64");
    generateCommand
        ->add_option("--columns", generate.columns, "Support columns: the size of the track")
        ->capture_default_str()
        ->check(CLI::Range(1, kMaxGeneratedColumns));
    generateCommand->add_flag("--terrain", generate.terrain, "Add a terrain grid of 64x64");
    generateCommand
        ->add_option("--terrain-size", terrainSize, "Terrain columns x rows; implies --terrain")
        ->check(
            [](const std::string& text) {
                return ParseTerrainSize(text)
                           ? std::string()
                           : "expected CxR with both sides from 1 to " +
                                 std::to_string(kMaxTerrainSide) + ", e.g. 64x64";
            },
            "CxR");
    generateCommand->footer(
        "The same options give the same bytes on every machine. About 1 kB per column.\n\n" +
        std::string(kExitCodes));

    RenderArgs render;
    CLI::App* renderCommand = AddRenderCommand(app, render);

    app.footer(std::string(kExitCodes) +
               "\nRun 'strutwise COMMAND --help' for the options of a command.");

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
            return RunOptimize(optimize, out, err, UserThousandsSeparator());
        }
        if (renderCommand->parsed()) {
            return RunRender(render, out, err);
        }
        if (generateCommand->parsed()) {
            if (const auto size = ParseTerrainSize(terrainSize)) {
                generate.terrain = true;
                generate.terrainColumns = size->columns;
                generate.terrainRows = size->rows;
            }
            return RunGenerate(generate, out, err);
        }
        return kExitUsage;  // unreachable: the parser requires one command
    } catch (const std::bad_alloc&) {
        err << "strutwise: out of memory\n";
    } catch (const std::exception& e) {
        err << "strutwise: " << e.what() << '\n';
    }
    return kExitTrackFailure;
}

}  // namespace vk
