// The window's behaviour without a toolkit, through a view that records what
// it is asked to show: every state and its buttons, the status lines, the
// dialogs, every box, and the files given to the window at start or by a drop.
#include "app/main_window_logic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line_place.h"
#include "fileio/platform_error.h"
#include "fileio/utf8_path.h"
#include "tests/app/test_tracks.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_dialogs.h"
#include "text/group_thousands.h"
#include "text/share_of_file.h"
#include "trackio/track_file.h"

namespace vk::test {
namespace {

// RecordingView starts with this text in its status, so a test that still finds it there knows
// that no command has replaced the status line.
const std::string kBanner = "Varkosia - Strutwise      -coded by Tavrel";
// Handed out by the view and looked for in hwndOwner of both dialogs, which shows that the logic
// passes the view's window on as the owner.
constexpr std::int32_t kWindowHandle = 42;
// As the dialogs take a filter: description and pattern, each ended by a zero
// character, and one more at the end.
const std::string kTrackFilter("Varkosia Tracks (*.vktrack)\0*.vktrack\0\0", 39);

struct ShownBox {
    bool information;  // else a warning
    std::string text;
    std::string caption;
    std::string informativeText;
};

// What a user would see: the status text as the form design starts it, the
// two dependent buttons (unset until the logic first sets them), the boxes,
// and what the status showed each time it was painted at once.
class RecordingView final : public MainWindowView {
public:
    struct Repaint {
        std::string text;
        // The view reads this count itself at the moment of the repaint, so a test can tell
        // whether the status was painted before or after the tubes were merged.
        std::size_t tubes;  // in the document at that moment
    };

    // Keeps a reference, not a copy, so the document must outlive the view and later changes to it
    // are seen by RepaintStatusText.
    explicit RecordingView(const TrackDocument& doc) : doc_(doc) {}

    std::string status = kBanner;
    // Empty means that the logic has not called the setter yet, which is different from a button
    // it has disabled. The tests of the start state rely on that difference.
    std::optional<bool> optimizeEnabled;
    std::optional<bool> saveEnabled;
    std::vector<ShownBox> boxes;
    std::vector<Repaint> repaints;
    // Called from inside ShowWarning and ShowInformation, so the command that opened the box is
    // still running when this runs. That is how a test gets a drop to arrive in the middle of a
    // command.
    std::function<void()> whileBoxIsOpen;  // what the user does while a box is open

    void SetStatusText(const std::string& text) override { status = text; }
    void AppendStatusText(const std::string& text) override { status += text; }
    void RepaintStatusText() override { repaints.push_back({status, doc_.tube.tubes.size()}); }
    void SetOptimizeEnabled(bool enabled) override { optimizeEnabled = enabled; }
    void SetSaveEnabled(bool enabled) override { saveEnabled = enabled; }
    void ShowWarning(const WarningBox& box) override { Show({false, box.text, box.caption, box.informativeText}); }
    void ShowInformation(const InformationBox& box) override {
        Show({true, box.text, box.caption, box.informativeText});
    }
    std::int32_t WindowHandle() override { return kWindowHandle; }

private:
    // The box is recorded before the callback runs, so boxes are listed in the order they opened,
    // even if the callback leads to another one.
    void Show(ShownBox box) {
        boxes.push_back(std::move(box));
        if (whileBoxIsOpen) {
            whileBoxIsOpen();
        }
    }

    const TrackDocument& doc_;
};

// Sets the current folder for one test and puts the old one back.
class CurrentFolder {
public:
    // The old folder is read in the initializer list, before the body changes it; the other way
    // round, the destructor would put back the new folder. The current folder belongs to the whole
    // process, so keep the scope of such an object small.
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }
    // A copy would put the old folder back a second time, perhaps after someone else had changed
    // it.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// A window's logic and what it works with, fresh for each case of a table.
struct Window {
    // The order of these members matters: they are constructed from top to bottom, and the view
    // needs the document, while the logic needs the document, the view and the dialogs.
    // Destruction runs the other way, so the logic goes first.
    TrackDocument doc;
    RecordingView view{doc};
    ScriptedDialogs dialogs;
    std::string separator = ",";
    // The lambda reads the separator when it is called, so a test can still change it after the
    // window is built. It holds this window's address, so a copied or moved Window would leave its
    // logic tied to the old one.
    MainWindowLogic logic{doc, view, dialogs, [this] { return separator; }};

    // Goes through the open dialog as a user would: the scripted answer must be in place before
    // the click, because the dialog is answered during it. The answer stays set for later dialogs
    // until a test replaces it.
    void Load(const std::string& path) {
        dialogs.answer = ScriptedDialogs::Choose(path);
        logic.btnLoad_Click();
    }
    void Save(const std::string& path) {
        dialogs.answer = ScriptedDialogs::Choose(path);
        logic.btnSave_Click();
    }

    // Captions come in the order the boxes were opened, so comparing the whole list checks number,
    // kind and order at once.
    [[nodiscard]] std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ShownBox& box : view.boxes) {
            captions.push_back(box.caption);
        }
        return captions;
    }

    // What a user sees of the state: which of the two dependent buttons work.
    void ExpectButtons(bool optimize, bool save) const {
        // An unset optional is not equal to false, so this also fails when the logic has not set
        // the button at all. It therefore does not fit the start state, where both are still
        // unset.
        EXPECT_EQ(view.optimizeEnabled, optimize);
        EXPECT_EQ(view.saveEnabled, save);
    }
};

// Splits at '\n' alone: a '\r' would stay in the line and make a comparison fail. A newline at the
// very end adds no empty line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string rather than an error, so callers check for emptiness where that matters.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete when the function returns. An existing file is replaced.
    std::ofstream(PathFromUtf8(path), std::ios::binary) << bytes;
}

class LogicTest : public testing::Test {
protected:
    LogicTest() {
        // 247 pairs and 740 lone tubes give 2 * 247 + 740 = 1,234 tubes. Each pair becomes one
        // when optimized, which leaves 247 + 740 = 987.
        WriteTrack(TrackWithTubes(247, 740), Path("big.vktrack"));  // 1,234 tubes, 987 once optimized
        // Four tubes are enough for a real optimizer run, which does not happen with fewer than
        // three.
        WriteTrack(TrackWithTubes(2, 0), Path("small.vktrack"));    // 4 tubes
        WriteTrack(TrackWithTubes(1, 1), Path("other.vktrack"));
    }

    // The full name of a file in the test's folder; "" stays "".
    [[nodiscard]] std::string Path(const std::string& name) const { return name.empty() ? "" : folder_.file(name); }

    // TrackFileName names the file `name` of the test's folder, in whatever spelling.
    void ExpectTrackFileIs(const Window& window, const std::string& name) const {
        // The plain comparison comes first because a file that does not exist, or an empty name,
        // can match in no other way: equivalent() then reports through the error code and gives
        // false. For a file that exists, it accepts a different spelling of the same place.
        const std::string& actual = window.logic.TrackFileName();
        std::error_code error;
        EXPECT_TRUE(actual == Path(name) ||
                    std::filesystem::equivalent(PathFromUtf8(actual), PathFromUtf8(Path(name)), error))
            << actual << " is not " << Path(name);
    }

    // Members are constructed before the constructor's body runs, so the folder is there when the
    // body writes the tracks into it.
    ScratchFolder folder_;
};

TEST_F(LogicTest, StartsWithTheFormDesignUntouched) {
    // Nothing is clicked here: the checks below show that building the logic makes no call that
    // changes the view.
    Window window;
    EXPECT_EQ(window.logic.State(), WindowState::Start);
    EXPECT_EQ(window.logic.TrackFileName(), "");
    EXPECT_EQ(window.view.status, kBanner);
    EXPECT_FALSE(window.view.optimizeEnabled.has_value()) << "the form design's disabled buttons stay";
    EXPECT_FALSE(window.view.saveEnabled.has_value());
    EXPECT_TRUE(window.view.boxes.empty());
}

// ---- The state table, from every state --------------------------------------

enum class Action { GoodLoad, BadLoad, CancelLoad, Optimize, Save, CancelSave };

// One row of the table: doing the action in state `from` must end in state `to`. The name becomes
// part of the test's name, so it must be unique and made of letters, digits and underscores.
struct Transition {
    const char* name;
    WindowState from;
    Action action;
    WindowState to;
};
// GoogleTest finds this through the namespace of Transition and prints the row's name in messages,
// where it would otherwise print raw bytes.
void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

// The three load actions are tried from all four states, 12 rows; Optimize and the two save
// actions add 4, from states in which their buttons work. Keep the size equal to the number of
// rows: too small does not compile, and too large leaves rows whose name is null.
constexpr std::array<Transition, 16> kTransitions{{
    {"StartGoodLoad", WindowState::Start, Action::GoodLoad, WindowState::Loaded},
    {"LoadedGoodLoad", WindowState::Loaded, Action::GoodLoad, WindowState::Loaded},
    {"OptimizedGoodLoad", WindowState::Optimized, Action::GoodLoad, WindowState::Loaded},
    {"FailedGoodLoad", WindowState::Failed, Action::GoodLoad, WindowState::Loaded},
    {"StartBadLoad", WindowState::Start, Action::BadLoad, WindowState::Failed},
    {"LoadedBadLoad", WindowState::Loaded, Action::BadLoad, WindowState::Failed},
    {"OptimizedBadLoad", WindowState::Optimized, Action::BadLoad, WindowState::Failed},
    {"FailedBadLoad", WindowState::Failed, Action::BadLoad, WindowState::Failed},
    {"StartCancelLoad", WindowState::Start, Action::CancelLoad, WindowState::Start},
    {"LoadedCancelLoad", WindowState::Loaded, Action::CancelLoad, WindowState::Loaded},
    {"OptimizedCancelLoad", WindowState::Optimized, Action::CancelLoad, WindowState::Optimized},
    {"FailedCancelLoad", WindowState::Failed, Action::CancelLoad, WindowState::Failed},
    {"LoadedOptimize", WindowState::Loaded, Action::Optimize, WindowState::Optimized},
    {"OptimizedOptimize", WindowState::Optimized, Action::Optimize, WindowState::Optimized},
    {"OptimizedSave", WindowState::Optimized, Action::Save, WindowState::Optimized},
    {"OptimizedCancelSave", WindowState::Optimized, Action::CancelSave, WindowState::Optimized},
}};

class StateTable : public LogicTest, public testing::WithParamInterface<Transition> {
protected:
    // Gets to a state by the same commands a user has, then confirms it, so that a broken way
    // there is reported as such and not as a fault of the action under test.
    void Reach(WindowState state) {
        switch (state) {
            case WindowState::Start: break;
            case WindowState::Loaded: window_.Load(Path("small.vktrack")); break;
            case WindowState::Optimized:
                window_.Load(Path("small.vktrack"));
                window_.logic.btnMod_Click();
                break;
            // The file is not written by the fixture, so the load fails. This also leaves a "Load
            // Error" box behind, which the test clears before it acts.
            case WindowState::Failed: window_.Load(Path("missing.vktrack")); break;
        }
        ASSERT_EQ(window_.logic.State(), state);
    }

    // The dialog's answer is set before each click that opens one. Optimize opens no dialog and
    // needs none.
    void Do(Action action) {
        switch (action) {
            case Action::GoodLoad: return window_.Load(Path("small.vktrack"));
            case Action::BadLoad: return window_.Load(Path("missing.vktrack"));
            case Action::CancelLoad:
                window_.dialogs.answer = ScriptedDialogs::Cancel();
                return window_.logic.btnLoad_Click();
            case Action::Optimize: return window_.logic.btnMod_Click();
            case Action::Save: return window_.Save(Path("saved.vktrack"));
            case Action::CancelSave:
                window_.dialogs.answer = ScriptedDialogs::Cancel();
                return window_.logic.btnSave_Click();
        }
    }

    Window window_;
};

TEST_P(StateTable, ActionLeadsToState) {
    const Transition& t = GetParam();
    Reach(t.from);
    // Reaching Failed has already shown a box; without this, FailedCancelLoad would seem to have
    // shown one itself.
    window_.view.boxes.clear();
    Do(t.action);

    EXPECT_EQ(window_.logic.State(), t.to);
    // The one row that ends in Start is a cancelled load from Start, so the buttons must still be
    // unset rather than set to false.
    if (t.to == WindowState::Start) {
        EXPECT_FALSE(window_.view.optimizeEnabled.has_value()) << "the form design's disabled buttons stay";
        EXPECT_FALSE(window_.view.saveEnabled.has_value());
    } else {
        // Optimizing works once a track is loaded and may be repeated, while saving has to wait
        // for an optimized track. In Failed both are off.
        window_.ExpectButtons(t.to == WindowState::Loaded || t.to == WindowState::Optimized,
                              t.to == WindowState::Optimized);
    }
    EXPECT_EQ(window_.Captions(),
              t.action == Action::BadLoad ? std::vector<std::string>{"Load Error"} : std::vector<std::string>{});
    // A chosen name is kept even when its load fails, and a cancelled dialog clears it, whatever
    // it was before. The save row looks at the file instead, since a missing file reads as empty.
    switch (t.action) {
        case Action::GoodLoad: EXPECT_EQ(window_.logic.TrackFileName(), Path("small.vktrack")); break;
        case Action::BadLoad: EXPECT_EQ(window_.logic.TrackFileName(), Path("missing.vktrack")); break;
        case Action::CancelLoad:
        case Action::CancelSave: EXPECT_EQ(window_.logic.TrackFileName(), ""); break;
        case Action::Save: EXPECT_FALSE(ReadBytes(Path("saved.vktrack")).empty()); break;
        case Action::Optimize: break;
    }
}

// The row's name replaces the index in the test's name, as in
// Logic/StateTable.ActionLeadsToState/StartGoodLoad, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Logic, StateTable, testing::ValuesIn(kTransitions),
                         [](const testing::TestParamInfo<Transition>& row) { return row.param.name; });

// ---- The status lines ---------------------------------------------------------

// The before line is painted while the optimizer has the track, grouped with
// the locale's separator, whatever its bytes.
TEST_F(LogicTest, OptimizeShowsBothCountsWithTheLocalesSeparator) {
    const struct {
        const char* name;
        // A string and not a character, because a separator can take several bytes: U+202F has
        // three in UTF-8.
        std::string separator;
        std::string before;
    } cases[] = {
        {"comma", ",", "Original Track had 1,234 Supports"},
        {"point", ".", "Original Track had 1.234 Supports"},
        {"narrowNoBreakSpace", "\u202F", "Original Track had 1\u202F234 Supports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        // Takes effect although the logic is already built, because the logic asks for the
        // separator through a function.
        window.separator = c.separator;
        window.Load(Path("big.vktrack"));
        window.logic.btnMod_Click();

        // The two lines are joined by "\r\n", and the before line has replaced the banner. 987 has
        // no group to split off, so it looks the same with every separator.
        EXPECT_EQ(window.view.status, c.before + "\r\nOptimized Track has 987 Supports");
        // Asserted, not expected, because the next lines read the first repaint. Exactly one is
        // wanted: the after line is not painted at once.
        ASSERT_EQ(window.view.repaints.size(), 1u);
        EXPECT_EQ(window.view.repaints[0].text, c.before);
        EXPECT_EQ(window.view.repaints[0].tubes, 1234u) << "painted before the run";
        EXPECT_EQ(window.doc.tube.tubes.size(), 987u);
    }
}

// No run happens: the after line follows whatever the status holds, the
// banner or the user's own text.
TEST_F(LogicTest, FewerThanThreeTubesOnlyAppendTheAfterCount) {
    const struct {
        int pairs;
        int lone;
        std::string typed;  // empty: the banner stays
        // The lone pair is the telling case: a run would merge it into one tube, so a count of 2
        // shows that no run took place.
        const char* count;
    } cases[] = {{0, 0, "", "0"}, {0, 1, "my notes \u00fc", "1"}, {1, 0, "", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        WriteTrack(TrackWithTubes(c.pairs, c.lone), Path("few.vktrack"));
        Window window;
        window.Load(Path("few.vktrack"));
        // Stands for a user typing into the status after the load; the logic must append to that
        // text and not put it back to what it knew.
        if (!c.typed.empty()) window.view.status = c.typed;

        window.logic.btnMod_Click();
        EXPECT_EQ(window.view.status,
                  (c.typed.empty() ? kBanner : c.typed) + "\r\nOptimized Track has " + c.count + " Supports");
        // The before line is what gets painted at once, and without a run there is none.
        EXPECT_TRUE(window.view.repaints.empty());
        EXPECT_EQ(window.doc.tube.tubes.size(), std::stoul(c.count));  // nothing merged away
        // The track counts as optimized even though nothing was done to it, so it can be saved.
        window.ExpectButtons(true, true);
    }
}

TEST_F(LogicTest, SecondRunStartsFromTheFirstRunsCount) {
    Window window;
    window.Load(Path("big.vktrack"));
    window.logic.btnMod_Click();
    window.logic.btnMod_Click();
    // The first run left 987 tubes and no pair to merge, so both lines agree. The status is
    // replaced as a whole; four lines would mean that the second run had appended to the first.
    EXPECT_EQ(window.view.status, "Original Track had 987 Supports\r\nOptimized Track has 987 Supports");
}

// ---- Dialogs and TrackFileName ------------------------------------------------

// What both dialogs are asked to show, but for their flags, title and file.
void ExpectTrackDialog(const OpenFileName& dialog, std::int32_t flags, const std::string& title,
                       const std::string& file) {
    // Names the dialog in a failure message, since both dialogs go through the same checks.
    SCOPED_TRACE(title);
    EXPECT_EQ(dialog.Flags, flags);
    EXPECT_EQ(dialog.lpstrTitle, title);
    EXPECT_EQ(dialog.lpstrFilter, kTrackFilter);
    EXPECT_EQ(dialog.lpstrDefExt, "vktrack");
    EXPECT_EQ(dialog.hwndOwner, kWindowHandle);
    EXPECT_EQ(BufferText(dialog.lpstrFile), file);
}

TEST_F(LogicTest, DialogsStartFromAndReplaceTrackFileName) {
    Window window;
    window.Load(Path("big.vktrack"));
    // The recorded dialog is dereferenced next, so the test has to stop here if none was opened.
    ASSERT_TRUE(window.dialogs.lastOpen);
    ExpectTrackDialog(*window.dialogs.lastOpen, 0x1004, "Load Track...", "");
    EXPECT_EQ(window.logic.TrackFileName(), Path("big.vktrack"));

    window.logic.btnMod_Click();
    // The answer from Load is still set and would save over the track, so it has to be replaced
    // before the click.
    window.dialogs.answer = ScriptedDialogs::Cancel();
    window.logic.btnSave_Click();
    ASSERT_TRUE(window.dialogs.lastSave);
    // The save dialog is offered the name of the loaded track, and cancelling it then clears that
    // name.
    ExpectTrackDialog(*window.dialogs.lastSave, 0x0006, "Save Track As...", Path("big.vktrack"));
    EXPECT_EQ(window.logic.TrackFileName(), "");

    // The cancelled save has emptied the name, so a new load is needed before the open dialog can
    // be seen to start from one.
    window.Load(Path("big.vktrack"));
    window.dialogs.answer = ScriptedDialogs::Cancel();
    window.logic.btnLoad_Click();
    EXPECT_EQ(BufferText(window.dialogs.lastOpen->lpstrFile), Path("big.vktrack"));
    EXPECT_EQ(window.logic.TrackFileName(), "");
    // Cancelling clears the name but not the track: it is still loaded, and optimizing still
    // works.
    window.ExpectButtons(true, false);
}

// ---- Loads and saves, and their boxes ------------------------------------------

TEST_F(LogicTest, WrongMagicAfterAGoodLoadShowsTheLoadError) {
    WriteBytes(Path("bad.vktrack"), "KSRV and then nothing useful");
    Window window;
    // The good load comes first so that the buttons are known to be set by a track, and the
    // failure has something to take away.
    window.Load(Path("big.vktrack"));
    window.Load(Path("bad.vktrack"));

    // One box for two loads: the good one must have shown none.
    ASSERT_EQ(window.view.boxes.size(), 1u);
    const ShownBox& box = window.view.boxes[0];
    EXPECT_FALSE(box.information);
    EXPECT_EQ(box.text, "Error Loading Track File!");
    EXPECT_EQ(box.caption, "Load Error");
    EXPECT_EQ(box.informativeText, "Cannot load " + Path("bad.vktrack") +
                                       ": it is not a track file (it starts with \"KSRV\", not \"VRKS\").");
    EXPECT_EQ(window.logic.State(), WindowState::Failed);
    window.ExpectButtons(false, false);
}

// The first line says how much a save would lose, plainly so when it is most
// of the track; each line below says what and how much.
TEST_F(LogicTest, ALoadThatSkippedPartsWarnsHowMuchAndStillLoads) {
    // Both cases are made from these bytes in memory, so the damage of one does not carry over to
    // the other.
    const std::string original = ReadBytes(Path("big.vktrack"));
    TrackDocument plain;
    ASSERT_TRUE(LoadTrackFile(plain, Path("big.vktrack")));
    // ChunkSize leaves out the chunk's own 8-byte header, which is lost as well. The widening
    // comes before the sum, so it cannot overflow 32 bits.
    const std::int64_t trackTree = std::int64_t{plain.trck.frame.ChunkSize} + 8;
    // The size of the damaged file, not of the original: 10 bytes are appended below, and the
    // shares in the messages are taken of the whole.
    const auto size = static_cast<std::int64_t>(original.size()) + 10;
    // Checks what the first case rests on: "Most of this track" is the right wording only if the
    // tree is more than half of the file.
    ASSERT_GT(2 * trackTree, size) << "the track tree holds the tubes: most of the file";

    const struct {
        const char* name;
        bool damageTrackTree;
        std::string first;
        std::vector<std::string> lines;
    } cases[] = {
        {"lost.vktrack",
         true,
         "Most of this track (" + ShareOfFile(trackTree + 10, size) +
             ") will be lost if you save it: these parts of the file cannot be saved:",
         {"chunk \"URCK\" at offset 32 (" + GroupThousands(trackTree) + " bytes, " + ShareOfFile(trackTree, size) +
              " of the file) is of an unknown kind and is not saved",
          "10 bytes after the last chunk (less than 1 % of the file) are not saved"}},
        {"tail.vktrack",
         false,
         "The track was loaded, but these parts of the file will not be saved (10 bytes, less than 1 % of the file):",
         {"10 bytes after the last chunk (less than 1 % of the file) are not saved"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = original;
        // One changed letter turns the whole track tree into a chunk of unknown kind. Its size
        // field stays intact, so the loader can step over it and still find the bytes at the end.
        if (c.damageTrackTree) bytes[32] = 'U';  // "TRCK" -> "URCK"
        bytes.append(10, '\0');
        WriteBytes(Path(c.name), bytes);
        Window window;
        window.Load(Path(c.name));

        ASSERT_EQ(window.view.boxes.size(), 1u);
        const ShownBox& box = window.view.boxes[0];
        EXPECT_FALSE(box.information);
        EXPECT_EQ(box.caption, "Load Warning");
        EXPECT_EQ(box.text, c.first);
        EXPECT_EQ(Lines(box.informativeText), c.lines);
        // A warning is not a failure: even with the track tree lost, the window is in the same
        // state as after a clean load.
        EXPECT_EQ(window.logic.State(), WindowState::Loaded);
        window.ExpectButtons(true, false);
    }
}

TEST_F(LogicTest, SavedTrackHoldsTheOptimizedTubes) {
    Window window;
    window.Load(Path("big.vktrack"));
    window.logic.btnMod_Click();
    window.Save(Path("out"));  // the save adds the extension

    EXPECT_TRUE(window.view.boxes.empty());
    TrackDocument saved;
    ASSERT_TRUE(LoadTrackFile(saved, Path("out.vktrack")));
    // Counted in a document read back from disk, so it is the file that holds the merged tubes and
    // not just the window.
    EXPECT_EQ(saved.tube.tubes.size(), 987u);
}

// The box names the file, says what happened in the user's terms, then in
// the system's own words (their exact text per code is the file failure
// tests' business), then what to do; the buttons stay, so that the user can
// try another place.
TEST_F(LogicTest, FailedSaveShowsTheSaveErrorAndKeepsTheButtons) {
    const std::string readOnly = Path("read-only.vktrack");
    WriteTrack(TrackWithTubes(1, 0), readOnly);
    // Taken before the attempts, to show at the end that the refused save did not empty or shorten
    // the file.
    const std::string before = ReadBytes(readOnly);
    // Replaces all permissions by reading for the owner, which makes the file read-only on Windows
    // too.
    std::filesystem::permissions(PathFromUtf8(readOnly), std::filesystem::perms::owner_read);
    const std::string inMissing = Path("NoSuchFolder/out.vktrack");
    const struct {
        std::string target;
        std::string happened;
        std::string whatToDo;
    } cases[] = {
        {readOnly, "Cannot save " + readOnly + ": the file is read-only.",
         "Save it under another name, or " + HowToMakeWritable() + " and save again."},
        {inMissing, "Cannot save " + inMissing + ": the folder " + Path("NoSuchFolder") + " does not exist.",
         "Choose a folder that exists, or create this one first."},
    };
    // Both cases share one window, so the second also shows that a failed save leaves the track
    // ready for another try.
    Window window;
    window.Load(Path("big.vktrack"));
    window.logic.btnMod_Click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Boxes pile up in the view, and the second case would otherwise find two.
        window.view.boxes.clear();
        window.Save(c.target);

        ASSERT_EQ(window.view.boxes.size(), 1u);
        const ShownBox& box = window.view.boxes[0];
        EXPECT_FALSE(box.information);
        EXPECT_EQ(box.text, "Error Saving Track File!");
        EXPECT_EQ(box.caption, "Save Error");
        const std::vector<std::string> lines = Lines(box.informativeText);
        // The lines are read by index below, so their number has to be right first.
        ASSERT_EQ(lines.size(), 3u) << box.informativeText;
        EXPECT_EQ(lines[0], c.happened);
        EXPECT_FALSE(lines[1].empty()) << "the system's own words";
        EXPECT_EQ(lines[2], c.whatToDo);
        EXPECT_EQ(window.logic.State(), WindowState::Optimized);
        window.ExpectButtons(true, true);
    }
    EXPECT_EQ(ReadBytes(readOnly), before) << "the read-only file is untouched";
    // Windows does not delete read-only files, so the permission is given back before the scratch
    // folder goes.
    std::filesystem::permissions(PathFromUtf8(readOnly), std::filesystem::perms::owner_all);
}

// ---- Files dropped or named on the command line, and the About box ----------

TEST_F(LogicTest, OpenTrackFilesLoadsTheFirstAsTheOpenDialogWould) {
    const struct {
        const char* name;
        std::vector<std::string> files;  // in the test's folder
        bool relative;                   // given relative to the current folder
        WindowState state;
        std::string trackFileName;
        // In the order shown: with several files, the box that says which one is loaded opens
        // before the load, so it also precedes any load error.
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
            // The folder is changed just for the call and is back before the checks. A name the
            // logic had kept relative would then no longer lead to the file.
            const CurrentFolder current(PathFromUtf8(folder_.file("")));
            window.logic.OpenTrackFiles(files);
        }

        EXPECT_EQ(window.logic.State(), c.state);
        // Compares places and not spellings, because a relative name is completed with the current
        // folder, which the system may spell differently from the scratch folder.
        ExpectTrackFileIs(window, c.trackFileName);
        // With no files the name stays empty, and an empty path is not absolute, so that case is
        // left out.
        EXPECT_TRUE(c.files.empty() || PathFromUtf8(window.logic.TrackFileName()).is_absolute());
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
    // Drops a good file, so a drop that got through would load it without a box and leave its name
    // in the logic.
    const auto dropOther = [this](Window& w) { w.logic.OpenTrackFiles({Path("other.vktrack")}); };
    const auto dropInDialog = [dropOther](Window& w) {
        // Runs while the dialog is open, inside the click that opened it. Returning 0 afterwards
        // makes the dialog count as cancelled, which is why the dialog cases expect an empty name.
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
        // What the interrupted command alone would lead to. In the first case that is Start and no
        // name; if the drop were taken, the state would be Loaded.
        WindowState state;
        std::string trackFileName;
    } cases[] = {
        {"openDialog", [](Window&) {},
         [&](Window& w) {
             // The drop has to be set up before the click, since the dialog opens and closes
             // within it.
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
             // Here the box opens before the first file is loaded, so the drop comes between the
             // two steps of one command, and the command must still go on to load its own file.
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
        // Reaching the state may show boxes of its own, so the limit below is counted from here.
        const std::size_t boxesBefore = window.view.boxes.size();
        c.act(window);
        // Removes the hook so that the last drop below stands on its own and is not followed by
        // another from inside a box.
        window.view.whileBoxIsOpen = nullptr;

        EXPECT_EQ(window.logic.State(), c.state);
        ExpectTrackFileIs(window, c.trackFileName);
        EXPECT_LE(window.view.boxes.size(), boxesBefore + 1) << "the drop showed no box of its own";

        // Once the command is over, a drop opens its file again.
        dropOther(window);
        // Shows that the block on drops ends with the command; if it stayed on, the window would
        // ignore every later drop.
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
    // The folder is the last line of the text. If there is no newline, rfind gives npos, adding 1
    // wraps to 0, and the whole text is taken.
    const std::string folder = box.informativeText.substr(box.informativeText.rfind('\n') + 1);
    const std::string program = CommandLineBesideThisProgram().program;
    EXPECT_NE(box.informativeText.find(program), std::string::npos) << box.informativeText;
    // The build puts the command line beside this test program, as the zip puts it beside the window's.
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(folder) / program)) << folder;
    // The box is pure information: showing it must not touch the state.
    EXPECT_EQ(window.logic.State(), WindowState::Start);
}

}  // namespace
}  // namespace vk::test
