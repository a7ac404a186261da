// The real window, driven with mouse clicks, keys, drops and its menu on Qt's
// offscreen platform. The dialogs are answered by a scripted service and
// message boxes are read and closed by a runner instead of a user.
#include "app/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form_design.h"
#include "dialogs/qt_window_handles.h"
#include "tests/app/test_tracks.h"
#include "tests/app/window_transitions.h"
#include "tests/support/scripted_dialogs.h"
#include "text/group_thousands.h"
#include "text/share_of_file.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

using test::BufferText;
using test::ScriptedDialogs;

// Tests run the window against a document and a scripted dialog service that the fixture owns, so
// they can compare what a user would see with the window's own state and with the tubes in the
// document. A typical test sets the dialog's answer, clicks or presses a key, and then checks the
// text box, the buttons, the recorded boxes and Logic(). The answer has to be in place before the
// click, because the click runs the dialog. The list of boxes grows until a test clears it, so
// tests with several steps empty it before the step they check. The parameterised suites reuse the
// same fixture for state changes, number formats and keys.
const QString kBanner = QStringLiteral("Varkosia - Strutwise      -coded by Tavrel");

// A copy of what one message box would have shown. The box itself belongs to the window's call, so
// its texts are copied out for checks made after that call has ended. The runner fills this with a
// braced list, so the order of the fields must match the order there.
struct ShownBox {
    QString text;
    QString caption;
    QString informativeText;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Gives each test a fresh window, document and folder. The helpers act as the user does, through
// the named controls, and never call the window's logic directly.
class WindowTest : public testing::Test {
protected:
    WindowTest() {
        // The window works on the fixture's own document and dialogs, which is how tests can read
        // doc_ after a click. The lambda takes the place of a box's modal loop: it records the box
        // and returns at once, so no test waits for a user.
        window_ = std::make_unique<frmMain>(doc_, dialogs_, [this](QMessageBox& box) {
            boxes_.push_back({box.text(), box.windowTitle(), box.informativeText(), box.icon(), box.standardButtons()});
            // Runs inside the window's call that opened the box, so whatever the hook does meets a
            // window that is still busy with that box.
            if (whileBoxIsOpen_) {
                whileBoxIsOpen_();
                QCoreApplication::processEvents();  // as the box's own event loop would
            }
        });
        window_->show();
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // The arguments are pairs of tubes that merge and lone tubes that stay: 2 * 247 + 740 =
        // 1,234 before a run, and 247 + 740 = 987 after it. The first number has four digits, so
        // it shows the grouping of thousands.
        test::WriteTrack(test::TrackWithTubes(247, 740), Path("big.vktrack"));  // 1,234 tubes
        test::WriteTrack(test::TrackWithTubes(2, 0), Path("small.vktrack"));    // 4 tubes
    }

    // The name goes in as UTF-8 and the full path comes out as UTF-8, so the result can be
    // compared directly with TrackFileName() and with the paths inside messages, for names outside
    // ASCII too.
    std::string Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }

    // Looks the button up by its object name and gives null for an unknown one, so the names used
    // in the tests must be the ones the window sets.
    QPushButton* Button(const char* name) const { return window_->findChild<QPushButton*>(QString::fromUtf8(name)); }
    QPlainTextEdit* Text1() const { return window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    QString Text() const { return Text1()->toPlainText(); }

    // The window has handled the click by the time this returns, dialog and boxes included, so
    // callers can check the outcome on the next line.
    void Click(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }

    void Load(const std::string& path) {
        dialogs_.answer = ScriptedDialogs::Choose(path);
        Click("btnLoad");
    }
    void CancelLoad() {
        dialogs_.answer = ScriptedDialogs::Cancel();
        Click("btnLoad");
    }
    void Save(const std::string& path) {
        dialogs_.answer = ScriptedDialogs::Choose(path);
        Click("btnSave");
    }

    // What a user sees of the state: which of the two dependent buttons work.
    void ExpectButtons(bool mod, bool save) const {
        // Loading stays possible in every state, so this check takes no parameter.
        EXPECT_TRUE(Button("btnLoad")->isEnabled());
        EXPECT_EQ(Button("btnMod")->isEnabled(), mod);
        EXPECT_EQ(Button("btnSave")->isEnabled(), save);
    }

    QTemporaryDir dir_;
    TrackDocument doc_;
    ScriptedDialogs dialogs_;
    std::vector<ShownBox> boxes_;
    std::function<void()> whileBoxIsOpen_;  // what the user does while a box is open
    // Declared last so that it is destroyed first: the window uses the document and the dialogs,
    // and its box runner writes to boxes_.
    std::unique_ptr<frmMain> window_;
};

TEST_F(WindowTest, StartsWithTheFormDesign) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("VK-Strutwise"));
    EXPECT_EQ(window_->size(), QSize(338, 81));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    EXPECT_EQ(Text(), kBanner);
    EXPECT_FALSE(Text1()->isReadOnly());
    ExpectButtons(false, false);
    EXPECT_EQ(window_->Logic().State(), WindowState::Start);

    // The buttons stand in one row: 4 + 105 = 109, then a gap of 7 to 116, and again 221 to 228.
    // The last one ends at 333, inside the width of 338.
    const struct {
        const char* name;
        QRect geometry;
        QString text;
    } controls[] = {
        {"btnLoad", {4, 4, 105, 25}, QStringLiteral("&Load Track")},
        {"btnMod", {116, 4, 105, 25}, QStringLiteral("&Optimize Supports")},
        {"btnSave", {228, 4, 105, 25}, QStringLiteral("&Save Track")},
    };
    for (const auto& control : controls) {
        const QPushButton* button = Button(control.name);
        EXPECT_EQ(button->geometry(), control.geometry) << control.name;
        EXPECT_EQ(button->text(), control.text) << control.name << ": the letter after & goes with Alt";
        // Measured with the mnemonic flag, so the & is not counted as a visible character.
        EXPECT_LT(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width(), button->width())
            << "cut off";
    }
    EXPECT_EQ(Text1()->geometry(), QRect(8, 40, 321, 33));
    // The box must show two whole lines, the counts before and after a run, within its frame. With
    // a frame of 1 pixel, for example, 33 - 2 = 31 pixels remain, so a line may be at most 15
    // pixels high.
    EXPECT_LE(2 * Text1()->fontMetrics().lineSpacing() + 2 * Text1()->frameWidth(), Text1()->height());

    // Tab order: Load, Optimize, Save, then the text box.
    EXPECT_EQ(Button("btnLoad")->nextInFocusChain(), Button("btnMod"));
    EXPECT_EQ(Button("btnMod")->nextInFocusChain(), Button("btnSave"));
    EXPECT_EQ(Button("btnSave")->nextInFocusChain(), Text1());
}

// ---- The state table, from every state --------------------------------------

using test::Action;
using test::Transition;

// Takes one row of the table at a time: Reach brings a new window to the row's first state, and Do
// performs the row's action.
class StateTable : public WindowTest, public testing::WithParamInterface<Transition> {
protected:
    // Gets to each state by the clicks a user would need, so the row starts with everything those
    // clicks leave behind, the file name included. Failed comes from loading a file that was never
    // written.
    void Reach(WindowState state) {
        switch (state) {
            case WindowState::Start: break;
            case WindowState::Loaded: Load(Path("small.vktrack")); break;
            case WindowState::Optimized:
                Load(Path("small.vktrack"));
                Click("btnMod");
                break;
            case WindowState::Failed: Load(Path("missing.vktrack")); break;
        }
        // Checks the starting point itself, so that a broken way there is not mistaken for a
        // broken transition.
        ASSERT_EQ(window_->Logic().State(), state);
    }

    void Do(Action action) {
        switch (action) {
            // Returning the call's void result ends the function in the same statement, so these
            // cases need no break.
            case Action::GoodLoad: return Load(Path("small.vktrack"));
            case Action::BadLoad: return Load(Path("missing.vktrack"));
            case Action::CancelLoad: return CancelLoad();
            case Action::Optimize: return Click("btnMod");
            case Action::Save: return Save(Path("saved.vktrack"));
            case Action::CancelSave: dialogs_.answer = ScriptedDialogs::Cancel(); return Click("btnSave");
        }
    }
};

TEST_P(StateTable, ClickLeadsToState) {
    const Transition& t = GetParam();
    Reach(t.from);
    // Reaching Failed has already shown a load error; without this it would be counted as the
    // action's own box.
    boxes_.clear();
    Do(t.action);

    EXPECT_EQ(window_->Logic().State(), t.to);
    // The buttons follow from the state alone: Optimize works once a track is loaded and stays on
    // after a run, while Save works only after a run.
    ExpectButtons(t.to == WindowState::Loaded || t.to == WindowState::Optimized, t.to == WindowState::Optimized);
    EXPECT_EQ(boxes_.size(), t.action == Action::BadLoad ? 1u : 0u);
    // A cancelled dialog empties the file name even if an earlier load had set it.
    if (t.action == Action::CancelLoad || t.action == Action::CancelSave) {
        EXPECT_EQ(window_->Logic().TrackFileName(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Window, StateTable, testing::ValuesIn(test::kWindowTransitions), test::TransitionName);

// ---- The status lines ---------------------------------------------------------

struct LocaleCase {
    const char* name;
    QLocale locale;
    QString before;
};
// GoogleTest finds this by its name and argument types and uses it to print the parameter;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class CountLines : public WindowTest, public testing::WithParamInterface<LocaleCase> {};

// Checks the final text and also a moment in between: the first count must be painted before the
// optimizer changes the track, or a user would never see it during a long run.
TEST_P(CountLines, ShowBothCountsInTheLocalesGrouping) {
    // Set before the load and the run, so that the counts are formatted in the case's locale.
    window_->setLocale(GetParam().locale);
    // Record what the text box showed each time it was painted, and how many
    // tubes the track had at that moment.
    struct Paint {
        QString text;
        std::size_t tubes;
    };
    std::vector<Paint> paints;
    // Calls back at each paint event without changing it. At that moment both the text to be
    // painted and the number of tubes in the document can be read together.
    class PaintSpy : public QObject {
    public:
        explicit PaintSpy(std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                onPaint_();
            }
            // False passes the event on, so the text box still paints itself.
            return false;
        }

    private:
        std::function<void()> onPaint_;
    } spy([&] { paints.push_back({Text(), doc_.tube.tubes.size()}); });
    // A text edit paints its contents on its viewport, so a filter on the edit itself would miss
    // these events.
    Text1()->viewport()->installEventFilter(&spy);

    Load(Path("big.vktrack"));
    Click("btnMod");

    // 987 has no thousands to group, so the second line is the same in both locales.
    EXPECT_EQ(Text(), GetParam().before + QStringLiteral("\nOptimized Track has 987 Supports"));
    // The before line was on screen while the optimizer had the track.
    const QString beforeOnly = GetParam().before;
    // Looks for a paint with only the first line while the document still held all 1,234 tubes. A
    // paint made after the merge would have seen 987 and does not count.
    EXPECT_TRUE(std::any_of(paints.begin(), paints.end(),
                            [&](const Paint& p) { return p.text == beforeOnly && p.tubes == 1234; }));
    Text1()->viewport()->removeEventFilter(&spy);
}

INSTANTIATE_TEST_SUITE_P(Window, CountLines,
                         testing::Values(LocaleCase{"English", QLocale(QLocale::English, QLocale::UnitedStates),
                                                    QStringLiteral("Original Track had 1,234 Supports")},
                                         LocaleCase{"German", QLocale(QLocale::German, QLocale::Germany),
                                                    QStringLiteral("Original Track had 1.234 Supports")}),
                         [](const testing::TestParamInfo<LocaleCase>& row) { return row.param.name; });

// With 0, 1 or 2 tubes a run leaves the track as it is and adds its line below whatever the box
// holds, with no line for the count before. Even the one pair, which would merge in a larger
// track, stays at 2. The run still counts as done, so Save is enabled.
TEST_F(WindowTest, FewerThanThreeTubesOnlyAppendTheAfterCount) {
    const struct {
        int pairs;
        int lone;
        QString typed;  // empty: the banner stays
        const char* count;
    } cases[] = {{0, 0, {}, "0"}, {0, 1, QStringLiteral("my notes"), "1"}, {1, 0, {}, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        test::WriteTrack(test::TrackWithTubes(c.pairs, c.lone), Path("few.vktrack"));
        Load(Path("few.vktrack"));
        // Clears away the line that the previous case appended, since the same window serves all
        // cases.
        Text1()->setPlainText(kBanner);
        if (!c.typed.isEmpty()) {
            Text1()->clear();
            QTest::keyClicks(Text1(), c.typed);
        }

        Click("btnMod");
        EXPECT_EQ(Text(), (c.typed.isEmpty() ? kBanner : c.typed) +
                              QStringLiteral("\nOptimized Track has %1 Supports").arg(QString::fromUtf8(c.count)));
        EXPECT_EQ(doc_.tube.tubes.size(), std::stoul(c.count));  // nothing merged away
        ExpectButtons(true, true);
    }
}

// The second run replaces both lines of the first and has nothing left to merge, so 987 stands
// before and after.
TEST_F(WindowTest, SecondRunStartsFromTheFirstRunsCount) {
    window_->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    Load(Path("big.vktrack"));
    Click("btnMod");
    Click("btnMod");
    EXPECT_EQ(Text(), QStringLiteral("Original Track had 987 Supports\nOptimized Track has 987 Supports"));
}

// ---- Dialogs and TrackFileName ------------------------------------------------

TEST_F(WindowTest, DialogsStartFromAndReplaceTrackFileName) {
    Load(Path("big.vktrack"));
    ASSERT_TRUE(dialogs_.lastOpen);
    EXPECT_EQ(dialogs_.lastOpen->Flags, 0x1004);
    EXPECT_EQ(dialogs_.lastOpen->lpstrTitle, "Load Track...");
    // The dialog's owner handle must lead back to this window, so that the dialog belongs to it.
    EXPECT_EQ(WindowOfHandle(dialogs_.lastOpen->hwndOwner), window_.get());
    EXPECT_EQ(BufferText(dialogs_.lastOpen->lpstrFile), "");
    EXPECT_EQ(window_->Logic().TrackFileName(), Path("big.vktrack"));

    Click("btnMod");
    dialogs_.answer = ScriptedDialogs::Cancel();
    Click("btnSave");
    ASSERT_TRUE(dialogs_.lastSave);
    EXPECT_EQ(dialogs_.lastSave->Flags, 0x0006);
    EXPECT_EQ(dialogs_.lastSave->lpstrTitle, "Save Track As...");
    // The save dialog starts from the path of the last load. Cancelling it then empties the stored
    // name, although the dialog had been given the path.
    EXPECT_EQ(BufferText(dialogs_.lastSave->lpstrFile), Path("big.vktrack"));
    EXPECT_EQ(window_->Logic().TrackFileName(), "");

    Load(Path("big.vktrack"));
    CancelLoad();
    EXPECT_EQ(BufferText(dialogs_.lastOpen->lpstrFile), Path("big.vktrack"));
    EXPECT_EQ(window_->Logic().TrackFileName(), "");
    // Only the name is lost by cancelling: the track loaded before is still there and can be
    // optimized.
    ExpectButtons(true, false);
}

// ---- Message boxes ------------------------------------------------------------

TEST_F(WindowTest, WrongMagicAfterAGoodLoadShowsTheLoadError) {
    QFile bad(QString::fromStdString(Path("bad.vktrack")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first four letters are what the loader rejects, and the message must quote them.
    bad.write("KSRV and then nothing useful");
    bad.close();

    Load(Path("big.vktrack"));
    Load(Path("bad.vktrack"));

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Error Loading Track File!"));
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("Load Error"));
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes_[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(
        boxes_[0].informativeText.toStdString(),
        "Cannot load " + Path("bad.vktrack") + ": it is not a track file (it starts with \"KSRV\", not \"VRKS\").");
    // The good track loaded first does not survive the failed load as far as the user is
    // concerned: neither Optimize nor Save is left enabled.
    ExpectButtons(false, false);
}

// The first line says how much a save would lose, plainly so when it is most
// of the track; each line below says what and how much.
TEST_F(WindowTest, ALoadThatSkippedPartsWarnsHowMuchAndStillLoads) {
    QFile file(QString::fromStdString(Path("big.vktrack")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    TrackDocument plain;
    ASSERT_TRUE(LoadTrackFile(plain, Path("big.vktrack")));
    // The warning counts the whole chunk, which is 8 bytes more than ChunkSize says.
    const std::int64_t trackTree = std::int64_t{plain.trck.frame.ChunkSize} + 8;
    // The shares in the messages refer to the damaged file, so the 10 bytes appended below are
    // already included.
    const auto size = static_cast<std::int64_t>(original.size()) + 10;
    // The first case expects the wording "Most of this track", which needs the lost part to be
    // over half of the file.
    ASSERT_GT(2 * trackTree, size) << "the track tree holds the tubes: most of the file";

    // The first case loses the track tree and the tail, so its headline counts trackTree + 10
    // bytes and two lines follow. The second loses only the 10 bytes at the end, which gives the
    // milder headline and one line.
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
        QByteArray bytes = original;
        if (c.damageTrackTree) bytes[32] = 'U';  // "TRCK" -> "URCK"
        bytes.append(10, '\0');
        QFile damaged(QString::fromStdString(Path(c.name)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        damaged.close();
        boxes_.clear();

        Load(Path(c.name));

        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].caption, QStringLiteral("Load Warning"));
        EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes_[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(boxes_[0].text.toStdString(), c.first);
        std::vector<std::string> lines;
        for (const QString& line : boxes_[0].informativeText.split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        EXPECT_EQ(lines, c.lines);
        // A warning is not a failure: the load counts as good even when the track tree was
        // skipped.
        EXPECT_EQ(window_->Logic().State(), WindowState::Loaded);
        ExpectButtons(true, false);
    }
}

TEST_F(WindowTest, SavedTrackHoldsTheOptimizedTubes) {
    Load(Path("big.vktrack"));
    Click("btnMod");
    Save(Path("out"));  // the save adds the extension

    EXPECT_TRUE(boxes_.empty());
    TrackDocument saved;
    // Reads the file back from disk under the completed name, so this checks both the extension
    // and what was written.
    ASSERT_TRUE(LoadTrackFile(saved, Path("out.vktrack")));
    EXPECT_EQ(saved.tube.tubes.size(), 987u);
}

// The box names the file, says what happened in the user's terms, then in
// the system's, then what to do.
TEST_F(WindowTest, FailedSaveShowsTheSaveErrorAndKeepsTheButtons) {
    test::WriteTrack(test::TrackWithTubes(1, 0), Path("read-only.vktrack"));
    // Leaves only the owner's right to read, which is what the second message reports.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(Path("read-only.vktrack")), QFile::ReadOwner));
    const struct {
        std::string target;
        std::string text;
    } cases[] = {
        {Path("no-such-folder/out.vktrack"), "Cannot save " + Path("no-such-folder/out.vktrack") + ": the folder " +
                                                 Path("no-such-folder") + " does not exist.\n" + std::strerror(ENOENT) +
                                                 "\nChoose a folder that exists, or create this one first."},
        {Path("read-only.vktrack"),
         "Cannot save " + Path("read-only.vktrack") + ": the file is read-only.\n" + std::strerror(EACCES) +
             "\nSave it under another name, or give yourself permission to write it and save again."},
    };
    Load(Path("big.vktrack"));
    Click("btnMod");
    for (const auto& c : cases) {
        boxes_.clear();
        Save(c.target);

        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, QStringLiteral("Error Saving Track File!"));
        EXPECT_EQ(boxes_[0].caption, QStringLiteral("Save Error"));
        EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes_[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(boxes_[0].informativeText.toStdString(), c.text);
        // A failed save leaves the run's result in place and Save enabled. The loop depends on it,
        // as the second case clicks Save again without a new load.
        ExpectButtons(true, true);
    }
}

// ---- Files dropped or named on the command line ------------------------------

// Drags `urls` onto `target` as a file manager does, and lets the event loop
// run; returns whether the target took the drop.
bool DragAndDrop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt sends no drop to a widget that refused the drag on entry, so the helper stops here as
    // well.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Gives work that the drop has put off until later its chance to run, so that callers see the
    // finished load.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

// The three ways in must behave alike: the first file is loaded, and with more than one file a box
// names the one that was opened.
TEST_F(WindowTest, DroppedOrNamedFilesOpenTheFirst) {
    const std::string unicodeName = "Bahnh\u00f6fe \u6771\u4eac.vktrack";
    test::WriteTrack(test::TrackWithTubes(2, 0), Path(unicodeName.c_str()));
    enum class Via { Window, TextBox, CommandLine };
    const struct {
        const char* name;
        Via via;
        std::vector<std::string> files;  // in the test's folder
        std::vector<QString> boxes;
    } cases[] = {
        {"onTheWindow", Via::Window, {unicodeName}, {}},
        {"onTheTextBox", Via::TextBox, {"small.vktrack"}, {}},
        {"commandLine", Via::CommandLine, {unicodeName}, {}},
        {"two", Via::Window, {"small.vktrack", "big.vktrack"}, {QStringLiteral("Load Track")}},
        {"twoOnTheCommandLine", Via::CommandLine, {"small.vktrack", "big.vktrack"}, {QStringLiteral("Load Track")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        Text1()->setPlainText(kBanner);
        // Empties the file name that the previous case left. Without this, a case whose files were
        // ignored could still pass on the earlier name.
        CancelLoad();  // Start's buttons and no TrackFileName
        QList<QUrl> urls;
        QStringList arguments;
        for (const std::string& file : c.files) {
            urls.append(QUrl::fromLocalFile(QString::fromStdString(Path(file.c_str()))));
            arguments.append(QString::fromStdString(Path(file.c_str())));
        }
        switch (c.via) {
            case Via::Window: EXPECT_TRUE(DragAndDrop(window_.get(), urls)); break;
            // The drop goes to the viewport, which covers the inside of the text box and is what
            // the mouse would hit there.
            case Via::TextBox: EXPECT_TRUE(DragAndDrop(Text1()->viewport(), urls)); break;
            case Via::CommandLine:
                window_->OpenFiles(arguments);
                QCoreApplication::processEvents();
                break;
        }

        EXPECT_EQ(window_->Logic().TrackFileName(), Path(c.files[0].c_str()));
        EXPECT_EQ(window_->Logic().State(), WindowState::Loaded);
        ExpectButtons(true, false);
        // A text edit would by itself insert a dropped address as text, so the window has to take
        // the drop before that happens.
        EXPECT_EQ(Text(), kBanner) << "no file name typed into the text box";
        ASSERT_EQ(boxes_.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(boxes_[i].caption, c.boxes[i]);
            EXPECT_EQ(boxes_[i].icon, QMessageBox::Information);
            EXPECT_TRUE(boxes_[i].text.endsWith(QStringLiteral(": small.vktrack"))) << boxes_[i].text.toStdString();
        }
    }
}

TEST_F(WindowTest, OnlyLocalFilesAreTakenAndNotWhileABoxIsOpen) {
    EXPECT_FALSE(DragAndDrop(window_.get(), {QUrl(QStringLiteral("https://example.org/small.vktrack"))}));
    EXPECT_EQ(window_->Logic().State(), WindowState::Start);

    // The hook drops a good file while the error box for the missing one is open. If that drop
    // were taken, the state would end as Loaded and the name as small.vktrack, and the checks
    // below would fail.
    whileBoxIsOpen_ = [this] {
        DragAndDrop(window_.get(), {QUrl::fromLocalFile(QString::fromStdString(Path("small.vktrack")))});
    };
    Load(Path("missing.vktrack"));
    whileBoxIsOpen_ = nullptr;

    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(window_->Logic().State(), WindowState::Failed);
    EXPECT_EQ(window_->Logic().TrackFileName(), Path("missing.vktrack"));
    ExpectButtons(false, false);
}

// ---- The About item ---------------------------------------------------------------

// The texts of the context menu that a right click on `target` opens.
QStringList ContextMenuOf(QWidget* target) {
    QStringList texts;
    // Opening the menu may block until it closes, so the timer that reads and closes it has to be
    // running before the event is sent.
    auto* poll = new QTimer(target);
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, [&texts, &tries, poll] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                texts.append(action->text());
            }
            menu->close();
        }
        // Gives up after 200 tries of 10 ms, about 2 seconds, which is within the 5 seconds that
        // qWaitFor waits by default. The caller then gets an empty list.
        if (!texts.isEmpty() || ++tries == 200) {
            poll->stop();
        }
    });
    poll->start(10);
    const QPoint at = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    // Needed for a menu that opens without blocking: sendEvent then returns before the timer has
    // read it.
    EXPECT_TRUE(QTest::qWaitFor([poll] { return !poll->isActive(); }));
    // The timer's lambda refers to local variables, so it must be gone before the function
    // returns.
    delete poll;
    return texts;
}

TEST_F(WindowTest, TheWindowsMenuHasAboutAndTheTextBoxKeepsItsEditMenu) {
    const QString about = QStringLiteral("&About VK-Strutwise\u2026");
    // The button has no menu of its own, so the event passes up to the window. The text box
    // answers it itself, which is why its menu lacks the About item.
    EXPECT_EQ(ContextMenuOf(Button("btnLoad")), QStringList{about});
    const QStringList editMenu = ContextMenuOf(Text1()->viewport());
    EXPECT_FALSE(editMenu.contains(about));
    EXPECT_TRUE(std::any_of(editMenu.begin(), editMenu.end(), [](const QString& item) {
        // Searches within the text because Qt adds a mnemonic and a shortcut to the item's name.
        return item.contains(QStringLiteral("Paste"));
    })) << editMenu.join(QLatin1Char('|')).toStdString();

    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("About VK-Strutwise"));
    EXPECT_TRUE(boxes_[0].text.startsWith(QStringLiteral("VK-Strutwise "))) << boxes_[0].text.toStdString();
    EXPECT_TRUE(boxes_[0].informativeText.contains(QCoreApplication::applicationDirPath()))
        << boxes_[0].informativeText.toStdString();
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes_[0].buttons, QMessageBox::Ok);
}

// ---- Keys ---------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    WindowState from;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    bool inTextBox;  // typed while the text box has the focus
    // The one effect the key may have. Nothing is expected where the matching button is disabled.
    enum { Nothing, OpenDialog, Optimizes, SaveDialog } does;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public WindowTest, public testing::WithParamInterface<KeyCase> {};

// Brings the window to the case's state, presses one key, and checks that exactly the expected
// effect took place and no other.
TEST_P(Keys, DoWhatTheirEnabledButtonDoes) {
    const KeyCase& c = GetParam();
    if (c.from != WindowState::Start) {
        Load(Path("small.vktrack"));
    }
    if (c.from == WindowState::Optimized) {
        Click("btnMod");
    }
    ASSERT_EQ(window_->Logic().State(), c.from);
    // Forgets the dialog that the load above opened, so a value found later can only come from the
    // key.
    dialogs_.lastOpen.reset();
    dialogs_.lastSave.reset();
    // The dialog is cancelled when a key opens it, so the state stays as it was and only the
    // record of the dialog shows that the key worked.
    dialogs_.answer = ScriptedDialogs::Cancel();
    window_->activateWindow();
    // Shortcuts reach only the active window, so the key has to wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QWidget* focus = c.inTextBox ? static_cast<QWidget*>(Text1()) : Button("btnLoad");
    focus->setFocus();

    QTest::keyClick(focus, c.key, c.modifier);
    // Alt with a caption's letter holds its button down for a moment, then clicks it.
    for (const char* name : {"btnLoad", "btnMod", "btnSave"}) {
        if (Button(name)->isDown()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !Button(name)->isDown(); })) << name;
        }
    }

    EXPECT_EQ(dialogs_.lastOpen.has_value(), c.does == KeyCase::OpenDialog);
    EXPECT_EQ(dialogs_.lastSave.has_value(), c.does == KeyCase::SaveDialog);
    EXPECT_EQ(window_->Logic().State(), c.does == KeyCase::Optimizes ? WindowState::Optimized : c.from);
    // The text is there either from this key or from the run that led to the starting state.
    EXPECT_EQ(Text().contains(QStringLiteral("Optimized Track")),
              c.does == KeyCase::Optimizes || c.from == WindowState::Optimized);
}

INSTANTIATE_TEST_SUITE_P(
    Window, Keys,
    testing::Values(
        KeyCase{"AltL", WindowState::Start, Qt::Key_L, Qt::AltModifier, false, KeyCase::OpenDialog},
        KeyCase{"CtrlOInTheTextBox", WindowState::Start, Qt::Key_O, Qt::ControlModifier, true, KeyCase::OpenDialog},
        KeyCase{"AltO", WindowState::Loaded, Qt::Key_O, Qt::AltModifier, false, KeyCase::Optimizes},
        KeyCase{"AltOBeforeALoad", WindowState::Start, Qt::Key_O, Qt::AltModifier, false, KeyCase::Nothing},
        KeyCase{"AltS", WindowState::Optimized, Qt::Key_S, Qt::AltModifier, false, KeyCase::SaveDialog},
        KeyCase{"CtrlSInTheTextBox", WindowState::Optimized, Qt::Key_S, Qt::ControlModifier, true, KeyCase::SaveDialog},
        KeyCase{"CtrlSBeforeOptimize", WindowState::Loaded, Qt::Key_S, Qt::ControlModifier, false, KeyCase::Nothing},
        KeyCase{"AltSBeforeOptimize", WindowState::Loaded, Qt::Key_S, Qt::AltModifier, false, KeyCase::Nothing}),
    [](const testing::TestParamInfo<KeyCase>& row) { return row.param.name; });

}  // namespace
}  // namespace vk
