// The About box and the several-tracks box. The version comes from the build
// (VK_STRUTWISE_VERSION, the project's version).
#include "app/window_boxes.h"

#include <string>
#include <utility>

#include "app/form_design.h"
#include "fileio/utf8_path.h"
#include "text/printable_bytes.h"

namespace vk {
namespace {

// "strutwise.exe is beside vk-strutwise.exe in" and the folder on a line of
// its own: a long folder then wraps by itself, not the program names.
std::string WhereTheCommandLineIs(const CommandLinePlace& place) {
    std::string where = place.program + " is beside " + place.windowProgram;
    if (place.folder.empty()) {
        return where + ".";
    }
    return where + " in\n" + place.folder;
}

std::string BareFileName(const std::string& path) {
    const std::string name = Utf8FromPath(PathFromUtf8(path).filename());
    return PrintableName(name.empty() ? path : name);
}

}  // namespace

InformationBox AboutBox(const CommandLinePlace& place) {
    std::string details =
        "Merges support tubes that continue each other in a straight line, and saves the whole track again.\n\n";
    details += "For many tracks at once, use the command line in " + place.console + ":\n";
    details += WhereTheCommandLineIs(place);
    return {std::string(kWindowCaption) + " " + VK_STRUTWISE_VERSION, "About " + std::string(kWindowCaption),
            std::move(details)};
}

InformationBox OneTrackAtATimeBox(std::size_t fileCount, const std::string& firstFile, const CommandLinePlace& place) {
    std::string text = std::string(kWindowCaption) + " opens one track at a time. Of the " + std::to_string(fileCount) +
                       " files, it loads the first: " + BareFileName(firstFile);
    std::string details = "To optimize many tracks, run the command line once per track in " + place.console + ":\n";
    details += place.program + " optimize TRACK.vktrack -o OPTIMIZED\n\n";
    details += WhereTheCommandLineIs(place);
    return {std::move(text), "Load Track", std::move(details)};
}

}  // namespace vk
