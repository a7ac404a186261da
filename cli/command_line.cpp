// The parser of the command line, built from a table of commands, and the
// run of the command that it chose.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/batch_inputs.h"
#include "cli/batch_optimize.h"
#include "cli/batch_system.h"
#include "cli/contained_run.h"
#include "cli/exit_codes.h"
#include "cli/generate_command.h"
#include "cli/info_command.h"
#include "cli/optimize_command.h"
#include "cli/render_command.h"
#include "cli/resave_command.h"
#include "cli/wildcards.h"
#include "render/projection.h"
#include "text/thousands_separator.h"

namespace vk {

namespace {

// Shared by the commands that read one track; info and optimize word their IN for several tracks
// or folders.
constexpr const char* kInputHelp = "Track file to load; its name must end in .vktrack";
// For outputs that are tracks. Render does not use it, because its picture is written under
// exactly the name given.
constexpr const char* kOutputHelp = "File to write; .vktrack is appended when the name lacks it";
// Ends the help of the program and of each command but render, which saves no track and so words
// its own codes. The line breaks are placed by hand; keep the lines short when editing.
constexpr const char* kExitCodes =
    "Exit codes: 0 success, 1 a track could not be loaded or saved (the reason\nfollows the "
    "message on stderr) or the output could not be written, 2 a usage\nerror. Parts of a file "
    "that a save leaves out are noted on stderr.";

// Closes the usage errors that are written here by hand, not by the parser: a missing or unknown
// command, and an optimize call whose form does not fit its inputs.
constexpr const char* kMoreHelp = "Run 'strutwise --help' for more.";

// An empty output name would silently write a hidden file named ".vktrack".
std::string NonEmptyName(const std::string& name) { return name.empty() ? "the file name is empty" : ""; }

// The words that --view accepts. They are matched by exact case, so "Top" is refused. A new view
// needs an entry here and a mention in the help and option text of AddViewOption.
const std::map<std::string, View> kViews{
    {"iso", View::Iso}, {"top", View::Top}, {"front", View::Front}, {"side", View::Side}};

// Stands in the footers of both optimize and render, since either can write a picture. The figures
// describe the drawing code, so they need another look when that code changes.
constexpr const char* kHugePictureHelp =
    "Huge tracks: every tube is drawn. To keep the file light for browsers, each\n"
    "class of line is one path and coordinates are rounded to a tenth of a pixel\n"
    "of the picture's own size (the drawing is at most 1200 x 900). The file grows\n"
    "by about 40 bytes per tube: a 20,000-column track (196,155 tubes) gives a\n"
    "7.4 MB picture in about a second. On dense tracks lines and marks are drawn\n"
    "thinner, down to a fifth, so that the structure still shows; zoom in to see\n"
    "single tubes.";

// Binds --view to `view`, which must outlive the parse and keeps its initial value when the option
// is absent. The transformer swaps the word for its enumerator before CLI11 converts it. The
// explicit option text replaces the type description that CLI11 would derive from the map. The
// option is returned so that the caller can tie it to others, as optimize does with --picture.
CLI::Option* AddViewOption(CLI::App& command, View& view) {
    return command
        .add_option("--view", view,
                    "iso (the default: shows height), top (x right, z down), front (x right, "
                    "y up) or side (z right, y up)")
        ->transform(CLI::CheckedTransformer(kViews))
        ->option_text("iso|top|front|side");
}

// True when the whole text is one number that fits 64 bits. For an unsigned type from_chars takes
// no sign, space or prefix, so "-1" and "+1" fail at once; "12x" stops before the end;
// 18446744073709551616 is one too large and sets an error code.
bool IsUnsignedDecimal(const std::string& text) {
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// One command of the command line: its place in the parser, and how it runs
// once the parser has chosen it and filled its arguments.
struct Command {
    // Owned by the CLI::App that made it, so a Command must not be used after that app is gone.
    CLI::App* parsed;
    // Holds a share of the argument structs that the options write into; they live as long as this
    // function does.
    std::function<int(std::ostream& out, std::ostream& err)> run;
};

// The pattern of each Add function: the options are bound to the fields of `args` now, the parser
// fills them later, and the lambda reads them last. The struct must therefore outlive this call,
// which is why it is shared with the lambda; a local struct would leave the options writing to
// dead memory.
Command AddResave(CLI::App& app) {
    auto args = std::make_shared<ResaveArgs>();
    CLI::App* command = app.add_subcommand("resave", "Load a track and save it again, as the window would");
    command->add_option("IN", args->input, kInputHelp)->required();
    command->add_option("-o,--output", args->output, kOutputHelp)->required()->check(NonEmptyName);
    command->footer(kExitCodes);
    return {command, [args](std::ostream& out, std::ostream& err) { return RunResave(*args, out, err); }};
}

// IN is bound to a list, so it takes one or more names. Folders are accepted as well and are
// resolved only when the command runs.
Command AddInfo(CLI::App& app) {
    auto args = std::make_shared<InfoArgs>();
    CLI::App* command = app.add_subcommand("info", "Show the chunks met while loading and every record count");
    command
        ->add_option("IN", args->inputs,
                     "Track files (names ending in .vktrack) or folders of tracks; several give one section each, "
                     "headed \"== NAME ==\"")
        ->required();
    command->add_flag("--json", args->json, "Write the report as JSON (for several files, an array of reports)");
    command->footer(kExitCodes);
    return {command, [args](std::ostream& out, std::ostream& err) { return RunInfo(*args, out, err); }};
}

// The single form when -o is given, the batch when --out-dir is; which
// one the user meant is settled only once wildcards are expanded.
int RunOptimizeCommand(OptimizeArgs& single, const BatchOptimizeArgs& batch, bool toFolder, bool batchOptions,
                       std::ostream& out, std::ostream& err) {
    // Both forms take the same separator, so their counts are grouped alike.
    const std::string separator = UserThousandsSeparator();
    if (toFolder) {
        // The two flags that serve both forms are bound to `single`, so the batch gets them here,
        // in a copy because `batch` is const. A new option shared by both forms must be carried
        // over in the same way. --picture and --view need no copying: the parser refuses them
        // together with --out-dir.
        BatchOptimizeArgs expanded = batch;
        expanded.untilStable = single.untilStable;
        expanded.report = single.report;
        // The line is drawn only where it can be redrawn: on the terminal itself.
        const bool progressLine = &err == &std::cerr && ErrorIsTerminal();
        return RunBatchOptimize(expanded, out, err, separator, progressLine);
    }
    // Counted after expansion, so a pattern is judged by the names it stands for and not as one
    // word.
    const std::vector<std::string> inputs = ExpandWildcards(batch.inputs);
    std::string problem;
    // The size is tested first, which keeps front() away from an empty list. The tests run from
    // the widest problem to the narrowest and only the first is reported: "optimize a b --json"
    // hears that several tracks need --out-dir, which also settles --json.
    if (inputs.size() != 1 || NamesExistingFolder(inputs.front())) {
        problem =
            "several tracks, or a folder, need --out-dir: strutwise optimize IN... --out-dir DIR "
            "(-o names the output of one track)";
    } else if (batchOptions) {
        // These options are bound to the batch arguments, which the single form never reads;
        // without this error they would be dropped silently.
        problem =
            "--jobs, --recursive, --pictures and --json go with --out-dir: strutwise optimize IN... "
            "--out-dir DIR";
    } else if (single.output.empty()) {
        // The parser cannot mark -o as required, because the batch form must do without it. An
        // empty name given by the user has already been refused by NonEmptyName, so an empty field
        // means that -o was absent.
        problem = "--output is required: strutwise optimize IN -o OUT, or IN... --out-dir DIR for many tracks";
    }
    if (!problem.empty()) {
        err << "strutwise: " << problem << '\n' << kMoreHelp << '\n';
        return kExitUsage;
    }
    // No option is bound to this field: IN goes to the batch's list, and the single form takes its
    // one name from there.
    single.input = inputs.front();
    return RunOptimize(single, out, err, separator);
}

// One parser command serves two forms with two argument structs. IN, --out-dir, --jobs,
// --recursive, --pictures and --json fill `batch`; -o, --until-stable, --report, --picture and
// --view fill `args`. RunOptimizeCommand chooses between them after the parse.
Command AddOptimize(CLI::App& app) {
    auto args = std::make_shared<OptimizeArgs>();
    auto batch = std::make_shared<BatchOptimizeArgs>();
    CLI::App* command =
        app.add_subcommand("optimize", "Merge straight-through support tubes as Optimize Supports does, then save");
    command
        ->add_option("IN", batch->inputs,
                     "Track files (names ending in .vktrack) or folders of tracks; several need --out-dir")
        ->required();
    CLI::Option* output = command->add_option("-o,--output", args->output, kOutputHelp + std::string(" (one track)"))
                              ->check(NonEmptyName);
    // Excluding -o makes the two forms exclusive in the parser, so RunOptimizeCommand never sees
    // both. The option's pointer is kept because its presence selects the form.
    CLI::Option* outDir =
        command
            ->add_option("--out-dir", batch->outDir,
                         "Write each track to DIR under its own name (a folder's tracks keep their place in it); "
                         "made when missing")
            ->check(NonEmptyName)
            ->excludes(output);
    CLI::Option* jobs = command
                            ->add_option("--jobs", batch->jobs,
                                         "Tracks optimized at once (default: one per hardware thread; fewer when "
                                         "the largest would not fit in memory together)")
                            ->check(CLI::Range(1, 256));
    CLI::Option* recursive =
        command->add_flag("--recursive", batch->recursive, "Take the tracks of the folders' subfolders too");
    command->add_flag("--until-stable", args->untilStable, "Repeat whole runs until one removes nothing");
    command->add_flag("--report", args->report, "List every merge");
    // Names one picture file, so it cannot go with a folder of results; --pictures is the batch's
    // counterpart.
    CLI::Option* picture = command
                               ->add_option("--picture", args->picture,
                                            "Also write an SVG picture of what changed: untouched tubes grey, "
                                            "tubes that absorbed others highlighted, absorbed tubes dashed")
                               ->check(NonEmptyName)
                               ->excludes(outDir);
    // A view without a picture would have no effect, so --view alone is a usage error.
    AddViewOption(*command, args->pictureView)->needs(picture);
    CLI::Option* pictures =
        command->add_flag("--pictures", batch->pictures,
                          "With --out-dir: also write DIR/NAME.vktrack.svg beside each track, as --picture");
    CLI::Option* json = command->add_flag("--json", batch->json, "With --out-dir: the summary as JSON");
    command->footer(
        "Prints \"Original Track had N Supports\" (only when a run happens: a track with\n"
        "fewer than 3 tubes is not optimized) and \"Optimized Track has N Supports\", with\n"
        "N grouped in thousands as your locale does it. --until-stable also prints how\n"
        "many runs it took, counting the last run, which removed nothing (or left fewer\n"
        "than 3 tubes). --report writes one row per merge: run, free node, surviving\n"
        "tube, absorbed tube (positions in the list at the start of that run), angle in\n"
        "radians. --picture draws the result of all runs together.\n\n"
        "Many tracks: strutwise optimize IN... --out-dir DIR writes each track as\n"
        "strutwise optimize IN -o DIR/NAME would, largest first, several at once. Each\n"
        "track's lines come whole, under \"== IN ==\"; on a terminal a progress line\n"
        "stays below them. At the end a table (--json: JSON) gives every track's\n"
        "supports and bytes before and after, its time or why it failed, and the\n"
        "totals. A failed track does not stop the others (exit 1 at the end). Ctrl-C\n"
        "starts no more tracks, abandons those in flight (their files removed), keeps\n"
        "those done, prints the summary and exits with 130.\n\n" +
        std::string(kHugePictureHelp) + "\n\n" + std::string(kExitCodes));
    // The option pointers are captured because their counts are known only after the parse. They
    // belong to the app, which must still exist when this runs.
    return {command, [args, batch, outDir, jobs, recursive, pictures, json](std::ostream& out, std::ostream& err) {
                // Counts tell whether an option was typed, which its value cannot: a --jobs that
                // repeats the default still counts as a batch option.
                const bool batchOptions = jobs->count() + recursive->count() + pictures->count() + json->count() > 0;
                return RunOptimizeCommand(*args, *batch, outDir->count() > 0, batchOptions, out, err);
            }};
}

Command AddGenerate(CLI::App& app) {
    auto args = std::make_shared<GenerateArgs>();
    // The size stays text because one word carries two numbers; it is checked during the parse and
    // split when the command runs.
    auto terrainSize = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("generate", "Write a synthetic track for tests and benchmarks");
    command->add_option("-o,--output", args->output, kOutputHelp)->required()->check(NonEmptyName);
    // The default shown in the help is read from GenerateArgs, so changing it there changes both.
    // The check receives the word as typed, before it is converted to a number.
    command->add_option("--seed", args->seed, "Seed of the generator")
        ->capture_default_str()
        ->check(
            [](const std::string& text) {
                // CLI11 would wrap a negative number around to a huge seed.
                return IsUnsignedDecimal(text) ? std::string() : "expected a decimal number from 0 to 2^64-1";
            },
            "UINT64");
    command->add_option("--columns", args->columns, "Support columns: the size of the track")
        ->capture_default_str()
        ->check(CLI::Range(1, kMaxGeneratedColumns));
    command->add_flag("--terrain", args->terrain, "Add a terrain grid of 64x64");
    command->add_option("--terrain-size", *terrainSize, "Terrain columns x rows; implies --terrain")
        ->check(
            [](const std::string& text) {
                // The same function judges the text here and splits it in the run below, so
                // whatever passes this check can be used there.
                return ParseTerrainSize(text) ? std::string()
                                              : "expected CxR with both sides from 1 to " +
                                                    std::to_string(kMaxTerrainSide) + ", e.g. 64x64";
            },
            "CxR");
    command->footer("The same options give the same bytes on every machine. About 1 kB per column.\n\n" +
                    std::string(kExitCodes));
    return {command, [args, terrainSize](std::ostream& out, std::ostream& err) {
                // Without --terrain-size the text is empty, which parses to nothing: --terrain
                // then decides alone and the sides keep their default of 64. With "32x16" the
                // terrain is switched on even without the flag, with 32 columns and 16 rows.
                if (const auto size = ParseTerrainSize(*terrainSize)) {
                    args->terrain = true;
                    args->terrainColumns = size->columns;
                    args->terrainRows = size->rows;
                }
                return RunGenerate(*args, out, err);
            }};
}

// Unlike the commands that save tracks, this one takes the output name as it stands and has its
// own list of exit codes.
Command AddRender(CLI::App& app) {
    auto args = std::make_shared<RenderArgs>();
    CLI::App* command = app.add_subcommand("render", "Write an SVG picture of a track's support structure");
    command->add_option("IN", args->input, kInputHelp)->required();
    command->add_option("-o,--output", args->output, "SVG file to write, exactly as named")
        ->required()
        ->check(NonEmptyName);
    AddViewOption(*command, args->view);
    command->footer(
        "Tubes are lines between their ends' nodes, coloured by tube type; foundations\n"
        "are squares, free nodes dots. Tubes with an end that names no node, and nodes\n"
        "whose position is not a finite number, are left out and counted in the\n"
        "picture's notes, which are also printed.\n\n" +
        std::string(kHugePictureHelp) +
        "\n\nExit codes: 0 success, 1 the track could not be loaded or the picture not\n"
        "written (the reason follows the message on stderr), 2 a usage error.");
    return {command, [args](std::ostream& out, std::ostream& err) { return RunRender(*args, out, err); }};
}

// The commands, in the order that --help lists them. A new command is a
// function like those above and one entry here.
constexpr std::array<Command (*)(CLI::App&), 5> kCommands{AddResave, AddInfo, AddOptimize, AddRender, AddGenerate};

// "resave, info, optimize, render, generate": the names as --help lists them.
std::string CommandNames(const std::vector<Command>& commands) {
    // Read from the parser, so the list in error messages follows kCommands without a second copy
    // of the names.
    std::string names;
    for (const Command& command : commands) {
        if (!names.empty()) names += ", ";
        names += command.parsed->get_name();
    }
    return names;
}

// The requests that need no command. CommandWordProblem leaves them to the parser, which prints
// the answer.
bool IsHelpOrVersion(std::string_view argument) {
    return argument == "-h" || argument == "--help" || argument == "--version";
}

// The message for a command line that names no command or a word that is not
// one; nothing when the first word is a command or help or the version is
// asked for. The parser's own message ("A subcommand is required") would name
// neither the word nor the commands. Before the command only flags may stand,
// so the first argument that is not an option is the command.
std::optional<std::string> CommandWordProblem(int argc, const char* const* argv, const std::vector<Command>& commands) {
    const std::string list = "The commands are: " + CommandNames(commands) + ".";
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Must come before the dash test: "strutwise --help" would otherwise be passed over as an
        // option and end in the message that a command is needed.
        if (IsHelpOrVersion(argument)) return std::nullopt;
        // A lone "-" is treated as a word and reported as an unknown command. The size test also
        // keeps front() off an empty argument.
        if (argument.size() > 1 && argument.front() == '-') continue;
        const bool known = std::any_of(commands.begin(), commands.end(),
                                       [&](const Command& command) { return command.parsed->get_name() == argument; });
        // The rest of the line is the parser's business, including bad options of the command.
        if (known) return std::nullopt;
        return "strutwise: \"" + std::string(argument) + "\" is not a command. " + list;
    }
    // Reached with no arguments, or with nothing but options that are not help or version.
    return "strutwise: a command is needed. " + list;
}

// Runs the command that the parser chose. Exceptions stop at this boundary:
// a command that runs out of memory or meets a failure of the standard
// library ends with exit code 1 and a line on `err`.
int RunChosen(const std::vector<Command>& commands, std::ostream& out, std::ostream& err) {
    return RunContained(err, [&] {
        // require_subcommand(1) lets exactly one command through, so the order of the search does
        // not matter.
        for (const Command& command : commands) {
            if (command.parsed->parsed()) return command.run(out, err);
        }
        return kExitUsage;  // unreachable: the parser requires one command
    });
}

}  // namespace

// Builds the parser from kCommands, checks the command word, parses, then runs the choice. `app`
// must stay alive to the end, since `commands` points into it. Optimize compares `err` with
// std::cerr by address to decide on its progress line, so a caller that passes another stream gets
// none.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Loads, checks, optimizes and writes Varkosia track files (.vktrack).", "strutwise"};
    // "/tracks/a.vktrack" is a path on every system, never a Windows-style
    // option; subcommands inherit this setting when they are added.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("strutwise ") + VK_STRUTWISE_VERSION);
    app.require_subcommand(1);
    // The help speaks of commands, as the rest of the program does.
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    std::vector<Command> commands;
    commands.reserve(kCommands.size());
    for (const auto add : kCommands) {
        // Each call registers a command with the app and returns its handle. The settings that
        // subcommands inherit must be made above this loop.
        commands.push_back(add(app));
        commands.back().parsed->group("Commands");
    }
    app.footer(std::string(kExitCodes) + "\nRun 'strutwise COMMAND --help' for the options of a command.");

    // Runs before the parse so that its message wins over the parser's own, but after the loop
    // because it needs the names of the commands.
    if (const auto problem = CommandWordProblem(argc, argv, commands)) {
        err << *problem << '\n' << kMoreHelp << '\n';
        return kExitUsage;
    }
    // CLI11 reports help and version as exceptions too, so a throw here is not always an error.
    // exit() prints the text to `out` for those and to `err` for errors. Its own error codes, such
    // as 106 for a missing required option, are folded into the single usage code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return code == static_cast<int>(CLI::ExitCodes::Success) ? kExitSuccess : kExitUsage;
    }
    return RunChosen(commands, out, err);
}

}  // namespace vk
