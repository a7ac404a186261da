// The texts of the About box and of the several-tracks box, for a command line
// whose folder is known and for one whose folder the system did not tell.
#include "app/window_boxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileio/utf8_path.h"

namespace vk::test {
namespace {

// Builds a box for every entry of kPlaces and compares its caption, text and informative text with
// what that entry's own fields predict. Captions are compared whole, while longer texts are mostly
// probed for a phrase or an ending, so the wording around those can change without failing a test.
// The entry's program name goes into the failure trace, because the same checks run for both
// entries.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const CommandLinePlace kPlaces[] = {
    {"C:\\Program Files\\VK-Strutwise \u6771\u4eac", "strutwise.exe", "vk-strutwise.exe", "a Command Prompt"},
    {"", "strutwise", "vk-strutwise", "a terminal"},
};

TEST(WindowBoxes, AboutSaysVersionPurposeAndWhereTheCommandLineIs) {
    for (const CommandLinePlace& place : kPlaces) {
        SCOPED_TRACE(place.program);
        const InformationBox box = AboutBox(place);
        EXPECT_EQ(box.caption, "About VK-Strutwise");
        EXPECT_EQ(box.text, std::string("VK-Strutwise ") + VK_STRUTWISE_VERSION);
        const std::string& details = box.informativeText;
        EXPECT_TRUE(Contains(details, "Merges support tubes that continue each other in a straight line")) << details;
        EXPECT_TRUE(Contains(details, place.console)) << details;
        const std::string where = place.program + " is beside " + place.windowProgram;
        // With a folder the text ends in "strutwise.exe is beside vk-strutwise.exe in", a line
        // break and the folder, with no full stop; without one it ends in "strutwise is beside
        // vk-strutwise.".
        EXPECT_TRUE(details.ends_with(place.folder.empty() ? where + "." : where + " in\n" + place.folder)) << details;
    }
}

TEST(WindowBoxes, SeveralTracksNamesTheFirstAndTheCommandForMany) {
    for (const CommandLinePlace& place : kPlaces) {
        SCOPED_TRACE(place.program);
        const std::filesystem::path folder = PathFromUtf8("Bahnh\u00f6fe");
        // The folder is joined on so that the ending checked below, with ": " right before the
        // file name, fails if the folder is shown too.
        const std::string first = Utf8FromPath(folder / PathFromUtf8("small-park \u6771\u4eac.vktrack"));
        const InformationBox box = OneTrackAtATimeBox(3, first, place);
        EXPECT_EQ(box.caption, "Load Track");
        EXPECT_TRUE(Contains(box.text, "one track at a time")) << box.text;
        EXPECT_TRUE(Contains(box.text, "3 files")) << box.text;
        EXPECT_TRUE(box.text.ends_with(": small-park \u6771\u4eac.vktrack")) << "the bare name: " << box.text;
        EXPECT_TRUE(Contains(box.informativeText, place.console)) << box.informativeText;
        EXPECT_TRUE(Contains(box.informativeText, place.program + " optimize TRACK.vktrack -o OPTIMIZED"))
            << box.informativeText;
        EXPECT_TRUE(Contains(box.informativeText, place.program + " is beside " + place.windowProgram));
    }
}

}  // namespace
}  // namespace vk::test
