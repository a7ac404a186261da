// `strutwise render` and the picture options of `strutwise optimize`: their
// options, and a picture of a loaded track written to a file.
#include "cli/render_command.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>

#include "cli/exit_codes.h"
#include "cli/picture_name.h"
#include "cli/track_steps.h"
#include "fileio/atomic_file.h"
#include "text/printable_bytes.h"
#include "trackio/file_failure.h"
#include "trackio/track_error.h"

namespace vk {

namespace {

const std::map<std::string, View> kViews{
    {"iso", View::Iso}, {"top", View::Top}, {"front", View::Front}, {"side", View::Side}};

CLI::Option* AddViewOption(CLI::App& command, View& view) {
    return command
        .add_option("--view", view,
                    "iso (the default: shows height), top (x right, z down), front (x right, "
                    "y up) or side (z right, y up)")
        ->transform(CLI::CheckedTransformer(kViews))
        ->option_text("iso|top|front|side");
}

}  // namespace

const char* const kHugePictureHelp =
    "Huge tracks: every tube is drawn. To keep the file light for browsers, each\n"
    "class of line is one path and coordinates are rounded to a tenth of a pixel\n"
    "of the picture's own size (the drawing is at most 1200 x 900). The file grows\n"
    "by about 40 bytes per tube: a 20,000-column track (196,155 tubes) gives a\n"
    "7.4 MB picture in about a second. On dense tracks lines and marks are drawn\n"
    "thinner, down to a fifth, so that the structure still shows; zoom in to see\n"
    "single tubes.";

CLI::App* AddRenderCommand(CLI::App& app, RenderArgs& args) {
    CLI::App* command = app.add_subcommand("render", "Write an SVG picture of a track's support structure");
    command->add_option("IN", args.input, "Track file to load; its name must end in .vktrack")->required();
    command->add_option("-o,--output", args.output, "SVG file to write, exactly as named")
        ->required()
        ->check([](const std::string& name) {
            return name.empty() ? std::string("the file name is empty") : std::string();
        });
    AddViewOption(*command, args.view);
    command->footer(
        "Tubes are lines between their ends' nodes, coloured by tube type; foundations\n"
        "are squares, free nodes dots. Tubes with an end that names no node, and nodes\n"
        "whose position is not a finite number, are left out and counted in the\n"
        "picture's notes, which are also printed.\n\n" +
        std::string(kHugePictureHelp) +
        "\n\nExit codes: 0 success, 1 the track could not be loaded or the picture not\n"
        "written (the reason follows the message on stderr), 2 a usage error.");
    return command;
}

void AddPictureOptions(CLI::App& optimizeCommand, std::string& picture, View& view) {
    CLI::Option* pictureOption = optimizeCommand
                                     .add_option("--picture", picture,
                                                 "Also write an SVG picture of what changed: untouched tubes grey, "
                                                 "tubes that absorbed others highlighted, absorbed tubes dashed")
                                     ->check([](const std::string& name) {
                                         return name.empty() ? std::string("the file name is empty") : std::string();
                                     });
    AddViewOption(optimizeCommand, view)->needs(pictureOption);
}

std::string PictureTitleName(const std::string& trackName) {
    return std::filesystem::path(trackName).filename().string();
}

bool SavePictureForCommand(const Picture& picture, const std::string& name, std::ostream& out, std::ostream& err) {
    const SlowStepNote note(err, "writing " + PrintableName(name));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.svg.data());
    const FileResult result = WriteFileAtomically(name, std::span(bytes, picture.svg.size()));
    if (!result) {
        err << "Error Saving Picture!\n" << FailureText(FileTask::Save, name, TrackResultFrom(result)) << '\n';
        return false;
    }
    out << "Wrote " << PrintableName(name) << " (" << picture.svg.size() << " bytes)\n";
    for (const std::string& line : picture.notes) {
        out << "Note: " << line << '\n';
    }
    return true;
}

int RunRender(const RenderArgs& args, std::ostream& out, std::ostream& err) {
    if (const std::string problem = PictureNameProblem(args.output, {args.input}); !problem.empty()) {
        err << "strutwise: " << problem << '\n';
        return kExitUsage;
    }
    TrackDocument doc;
    if (!LoadTrackForCommand(doc, args.input, err)) {
        return kExitTrackFailure;
    }
    Picture picture;
    {
        const SlowStepNote note(err, "drawing " + args.output);
        picture = RenderSupportPicture(doc, {args.view, PictureTitleName(args.input)});
    }
    return SavePictureForCommand(picture, args.output, out, err) ? kExitSuccess : kExitTrackFailure;
}

}  // namespace vk
