// The window's behaviour without a toolkit: the files given to the window at
// start or by a drop, drops that come while a dialog or a box is open, and the
// About box, through a view that records what it is asked to show.
#include "app/main_window_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line_place.h"
#include "tests/app/temp_folder.h"
#include "tests/app/test_tracks.h"
#include "tests/support/scripted_dialogs.h"

namespace vk::test {
namespace {

struct ShownBox {
    bool information;  // else a warning
    std::string text;
    std::string caption;
    std::string informativeText;
};

class RecordingView final : public MainWindowView {
public:
    std::vector<ShownBox> boxes;
    std::function<void()> whileBoxIsOpen;  // what the user does while a box is open

    void SetStatusText(const std::string&) override {}
    void AppendStatusText(const std::string&) override {}
    void RepaintStatusText() override {}
    void SetOptimizeEnabled(bool) override {}
    void SetSaveEnabled(bool) override {}
    void ShowWarning(const WarningBox& box) override { Show({false, box.text, box.caption, box.informativeText}); }
    void ShowInformation(const InformationBox& box) override {
        Show({true, box.text, box.caption, box.informativeText});
    }
    std::int32_t WindowHandle() override { return 0; }

private:
    void Show(ShownBox box) {
        boxes.push_back(std::move(box));
        if (whileBoxIsOpen) {
            whileBoxIsOpen();
        }
    }
};

// Sets the current folder for one test and puts the old one back.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// A window's logic and what it works with, fresh for each case of a table.
struct Window {
    TrackDocument doc;
    RecordingView view;
    ScriptedDialogs dialogs;
    MainWindowLogic logic{doc, view, dialogs, [] { return std::string(","); }};

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ShownBox& box : view.boxes) {
            captions.push_back(box.caption);
        }
        return captions;
    }
};

class LogicTest : public testing::Test {
protected:
    LogicTest() {
        WriteTrack(TrackWithTubes(2, 0), Path("small.vktrack"));
        WriteTrack(TrackWithTubes(1, 1), Path("other.vktrack"));
    }

    // The full name of a file in the test's folder; "" stays "".
    [[nodiscard]] std::string Path(const std::string& name) const { return name.empty() ? "" : folder_.Path(name); }

    // TrackFileName names the file `name` of the test's folder, in whatever spelling.
    void ExpectTrackFileIs(const Window& window, const std::string& name) const {
        const std::string& actual = window.logic.TrackFileName();
        std::error_code error;
        EXPECT_TRUE(actual == Path(name) ||
                    std::filesystem::equivalent(TempFolder::FromUtf8(actual), TempFolder::FromUtf8(Path(name)), error))
            << actual << " is not " << Path(name);
    }

    TempFolder folder_;
};

TEST_F(LogicTest, OpenTrackFilesLoadsTheFirstAsTheOpenDialogWould) {
    const struct {
        const char* name;
        std::vector<std::string> files;  // in the test's folder
        bool relative;                   // given relative to the current folder
        WindowState state;
        std::string trackFileName;
        std::vector<std::string> boxes;
    } cases[] = {
        {"one", {"small.vktrack"}, false, WindowState::Loaded, "small.vktrack", {}},
        {"relative", {"small.vktrack"}, true, WindowState::Loaded, "small.vktrack", {}},
        {"missing", {"missing.vktrack"}, false, WindowState::Failed, "missing.vktrack", {"Load Error"}},
        {"two", {"small.vktrack", "other.vktrack"}, false, WindowState::Loaded, "small.vktrack", {"Load Track"}},
        {"twoFirstMissing",
         {"missing.vktrack", "small.vktrack"},
         false,
         WindowState::Failed,
         "missing.vktrack",
         {"Load Track", "Load Error"}},
        {"none", {}, false, WindowState::Start, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        std::vector<std::string> files;
        for (const std::string& file : c.files) {
            files.push_back(c.relative ? file : Path(file));
        }
        {
            const CurrentFolder current(TempFolder::FromUtf8(folder_.Path("")));
            window.logic.OpenTrackFiles(files);
        }

        EXPECT_EQ(window.logic.State(), c.state);
        ExpectTrackFileIs(window, c.trackFileName);
        EXPECT_TRUE(c.files.empty() || TempFolder::FromUtf8(window.logic.TrackFileName()).is_absolute());
        EXPECT_EQ(window.Captions(), c.boxes);
        if (c.files.size() > 1) {
            EXPECT_TRUE(window.view.boxes[0].information);
            EXPECT_NE(window.view.boxes[0].text.find(c.files[0]), std::string::npos) << "names the file it loads";
        }
        EXPECT_FALSE(window.dialogs.lastOpen) << "no open dialog";
    }
}

// While a dialog or a box of the window is open, its toolkit still delivers
// drops; the command that opened it must finish first.
TEST_F(LogicTest, ADropWhileADialogOrABoxIsOpenIsIgnored) {
    using Step = std::function<void(Window&)>;
    const auto dropOther = [this](Window& w) { w.logic.OpenTrackFiles({Path("other.vktrack")}); };
    const auto dropInDialog = [dropOther](Window& w) {
        w.dialogs.answer = [&w, dropOther](OpenFileName&) {
            dropOther(w);
            return 0;  // then cancelled
        };
    };
    const auto dropInBox = [dropOther](Window& w) { w.view.whileBoxIsOpen = [&w, dropOther] { dropOther(w); }; };
    const struct {
        const char* name;
        Step reach;  // the state before
        Step act;    // the command during which the drop comes
        WindowState state;
        std::string trackFileName;
    } cases[] = {
        {"openDialog", [](Window&) {},
         [&](Window& w) {
             dropInDialog(w);
             w.logic.btnLoad_Click();
         },
         WindowState::Start, ""},
        {"loadErrorBox", [](Window&) {},
         [&](Window& w) {
             dropInBox(w);
             w.logic.OpenTrackFile(Path("missing.vktrack"));
         },
         WindowState::Failed, "missing.vktrack"},
        {"saveDialog",
         [&](Window& w) {
             w.logic.OpenTrackFile(Path("small.vktrack"));
             w.logic.btnMod_Click();
         },
         [&](Window& w) {
             dropInDialog(w);
             w.logic.btnSave_Click();
         },
         WindowState::Optimized, ""},
        {"severalFilesBox", [](Window&) {},
         [&](Window& w) {
             dropInBox(w);
             w.logic.OpenTrackFiles({Path("small.vktrack"), Path("missing.vktrack")});
         },
         WindowState::Loaded, "small.vktrack"},
        {"aboutBox", [](Window&) {},
         [&](Window& w) {
             dropInBox(w);
             w.logic.ShowAbout();
         },
         WindowState::Start, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        c.reach(window);
        const std::size_t boxesBefore = window.view.boxes.size();
        c.act(window);
        window.view.whileBoxIsOpen = nullptr;

        EXPECT_EQ(window.logic.State(), c.state);
        ExpectTrackFileIs(window, c.trackFileName);
        EXPECT_LE(window.view.boxes.size(), boxesBefore + 1) << "the drop showed no box of its own";

        // Once the command is over, a drop opens its file again.
        dropOther(window);
        EXPECT_EQ(window.logic.State(), WindowState::Loaded);
        ExpectTrackFileIs(window, "other.vktrack");
    }
}

TEST_F(LogicTest, AboutBoxGivesTheVersionAndTheFolderThatHoldsTheCommandLine) {
    Window window;
    window.logic.ShowAbout();

    ASSERT_EQ(window.view.boxes.size(), 1u);
    const ShownBox& box = window.view.boxes[0];
    EXPECT_TRUE(box.information);
    EXPECT_EQ(box.caption, "About VK-Strutwise");
    EXPECT_EQ(box.text, std::string("VK-Strutwise ") + VK_STRUTWISE_VERSION);
    const std::string folder = box.informativeText.substr(box.informativeText.rfind('\n') + 1);
    const std::string program = CommandLineBesideThisProgram().program;
    EXPECT_NE(box.informativeText.find(program), std::string::npos) << box.informativeText;
    // The build puts the command line beside this test program, as the zip puts it beside the window's.
    EXPECT_TRUE(std::filesystem::exists(TempFolder::FromUtf8(folder) / program)) << folder;
    EXPECT_EQ(window.logic.State(), WindowState::Start);
}

}  // namespace
}  // namespace vk::test
