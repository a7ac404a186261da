// What the Win32 frmMain adds to its logic: layout, DPI, fonts, tab order,
// clicks, keys, drops, system menu and the real MessageBoxW (read and closed
// from a helper thread), through the Windows API; a script answers the dialogs.
#include "app/win32/win32_frm_main.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/form_design.h"
#include "app/win32/command_line_files.h"
#include "fileio/utf8_path.h"
#include "tests/app/test_tracks.h"
#include "tests/app/win32/modal_operator.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_dialogs.h"
#include "trackio/track_file.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

namespace vk::test {
namespace {

const std::string kBanner = "Varkosia - Strutwise      -coded by Tavrel";

// The real window with scripted file dialogs, shown anew for each test. Load, Save and Cancel set
// the script's answer and then click, so a test reads as a row of user actions.
class Win32WindowTest : public testing::Test {
protected:
    // The separator is given as a callback that reads separator_, so a test can still change it
    // after the window has been built.
    Win32WindowTest() : window_(doc_, dialogs_, [this] { return separator_; }) { window_.Show(SW_SHOWNORMAL); }

    // The tracks that every test reads, written once: each save is flushed to disk.
    static void SetUpTestSuite() {
        // Runs once for each suite built on this fixture. Keys derives from it and is a suite of
        // its own, so it gets its own folder, and the teardown's nullptr leaves nothing of the
        // earlier one behind.
        tracks_ = new ScratchFolder;
        WriteTrack(TrackWithTubes(247, 740), tracks_->file("big.vktrack"));  // 1,234 tubes
        WriteTrack(TrackWithTubes(2, 0), tracks_->file("small.vktrack"));    // 4 tubes
    }
    static void TearDownTestSuite() {
        delete tracks_;
        tracks_ = nullptr;
    }

    // A shared track, or a file of this test's own.
    [[nodiscard]] std::string Path(const std::string& name) const {
        // The two shared names lead to the suite's folder, so a test must not write to them; any
        // other name is private to the test.
        return name == "big.vktrack" || name == "small.vktrack" ? tracks_->file(name) : folder_.file(name);
    }
    [[nodiscard]] HWND Hwnd() const { return static_cast<HWND>(window_.Handle()); }
    [[nodiscard]] HWND Control(int id) const { return GetDlgItem(Hwnd(), id); }
    [[nodiscard]] std::string Text() const { return Utf8(WindowText(Control(kText1Id))); }

    // Sent, not posted: when it returns, the handler has run and the new state can be checked on
    // the next line.
    void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

    // A click that opens a message box: the box is read and closed with its OK button.
    MessageBoxContent ClickAndCloseBox(int id, const std::wstring& caption) {
        MessageBoxContent content;
        // The helper fills `content` by reference while Click below is held in the box's message
        // loop. get() waits for it, so the content is complete before it is returned.
        auto closed = WhenWindowAppears(caption, [&content](HWND box) {
            content = ReadMessageBox(box);
            PressButton(box, IDOK);
        });
        Click(id);
        EXPECT_TRUE(closed.get()) << "no message box \"" << Utf8(caption) << "\"";
        return content;
    }

    void Load(const std::string& path) {
        // The answer has to be set before the click, because the handler asks for the file during
        // it.
        dialogs_.answer = ScriptedDialogs::Choose(path);
        Click(kBtnLoadId);
    }
    MessageBoxContent FailingLoad(const std::string& path) {
        dialogs_.answer = ScriptedDialogs::Choose(path);
        // A load that fails opens a message box inside the click, so a plain Click would not
        // return; a helper has to close the box.
        return ClickAndCloseBox(kBtnLoadId, L"Load Error");
    }
    void Save(const std::string& path) {
        dialogs_.answer = ScriptedDialogs::Choose(path);
        Click(kBtnSaveId);
    }
    void Cancel(int id) {
        dialogs_.answer = ScriptedDialogs::Cancel();
        Click(id);
    }

    // What a user sees of the state: which of the two dependent buttons work.
    void ExpectButtons(bool mod, bool save) const {
        // The load button is expected to work in whatever state the window is.
        EXPECT_TRUE(IsWindowEnabled(Control(kBtnLoadId)));
        // IsWindowEnabled gives a BOOL, in which any value but zero means yes, so it is compared
        // with FALSE before it meets a bool.
        EXPECT_EQ(IsWindowEnabled(Control(kBtnModId)) != FALSE, mod);
        EXPECT_EQ(IsWindowEnabled(Control(kBtnSaveId)) != FALSE, save);
    }

    static inline ScratchFolder* tracks_ = nullptr;
    ScratchFolder folder_;
    TrackDocument doc_;
    ScriptedDialogs dialogs_;
    std::string separator_ = ",";
    // Declared last: doc_, dialogs_ and separator_ are built before the window that is constructed
    // on them, and destroyed after it.
    Win32FrmMain window_;
};

TEST_F(Win32WindowTest, StartsWithTheFormDesign) {
    // ASSERT, because at another DPI every figure below would fail for the same one reason.
    ASSERT_EQ(GetDpiForWindow(Hwnd()), 96u) << "the figures below are pixels at 96 DPI";
    EXPECT_EQ(WindowText(Hwnd()), L"VK-Strutwise");
    RECT client{};
    GetClientRect(Hwnd(), &client);
    EXPECT_EQ(client.right, 338);
    EXPECT_EQ(client.bottom, 81);
    // Neither a sizing frame nor a maximize box may be among the style bits.
    EXPECT_EQ(GetWindowLongW(Hwnd(), GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0) << "a fixed border";
    EXPECT_EQ(Text(), kBanner);
    ExpectButtons(false, false);
    EXPECT_EQ(window_.Logic().State(), WindowState::Start);

    const struct {
        int id;
        const wchar_t* className;
        RECT place;  // left, top, right, bottom in the client area
        const wchar_t* text;
    } controls[] = {
        // "&": the letter after it goes with Alt, underlined.
        {kBtnLoadId, L"Button", {4, 4, 109, 29}, L"&Load Track"},
        {kBtnModId, L"Button", {116, 4, 221, 29}, L"&Optimize Supports"},
        {kBtnSaveId, L"Button", {228, 4, 333, 29}, L"&Save Track"},
        {kText1Id, L"Edit", {8, 40, 329, 73}, nullptr},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.id);
        const HWND hwnd = Control(control.id);
        EXPECT_EQ(ClassName(hwnd), control.className);
        RECT place{};
        GetWindowRect(hwnd, &place);
        // GetWindowRect gives screen coordinates. With nullptr as the source window,
        // MapWindowPoints turns them into client coordinates of the window, taking the RECT as two
        // points.
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, control.place.left);
        EXPECT_EQ(place.top, control.place.top);
        EXPECT_EQ(place.right, control.place.right);
        EXPECT_EQ(place.bottom, control.place.bottom);
        EXPECT_NE(GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP, 0);
        // The text box has nullptr here, as its text was already compared with kBanner above.
        if (control.text != nullptr) {
            EXPECT_EQ(WindowText(hwnd), control.text);
        }
    }
    const LONG textBoxStyle = GetWindowLongW(Control(kText1Id), GWL_STYLE);
    EXPECT_NE(textBoxStyle & ES_MULTILINE, 0);
    EXPECT_EQ(textBoxStyle & ES_READONLY, 0);
}

// At 96 DPI by default; CTest runs it again with the screen at 144 DPI.
TEST_F(Win32WindowTest, FollowsTheScreensDpi) {
    const UINT dpi = GetDpiForWindow(Hwnd());
    // Without the variable any DPI is accepted, and the sizes are checked against the one that the
    // window reports.
    if (const char* expected = std::getenv("VK_TEST_DPI")) {
        ASSERT_EQ(dpi, static_cast<UINT>(std::stoi(expected)));
    }
    // A twip is 1/1440 inch, so 60 twips are 60 * 96 / 1440 = 4 pixels at 96 DPI and 6 at 144.
    // MulDiv rounds to the nearest pixel instead of cutting off.
    const auto pixels = [dpi](int twips) { return MulDiv(twips, static_cast<int>(dpi), 1440); };
    RECT client{};
    GetClientRect(Hwnd(), &client);
    EXPECT_EQ(client.right, pixels(kClientWidthTwips));
    EXPECT_EQ(client.bottom, pixels(kClientHeightTwips));
    // Paired with kControls by index, so both must keep the same order and this list must not be
    // the shorter one.
    const int ids[] = {kBtnLoadId, kBtnModId, kBtnSaveId, kText1Id};
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDesign& design = kControls[i];
        SCOPED_TRACE(std::string(design.name));
        RECT place{};
        GetWindowRect(Control(ids[i]), &place);
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, pixels(design.left));
        EXPECT_EQ(place.top, pixels(design.top));
        // The width is converted on its own, not taken as the difference of two rounded edges,
        // which could be a pixel off. The same goes for the height.
        EXPECT_EQ(place.right - place.left, pixels(design.width));
        EXPECT_EQ(place.bottom - place.top, pixels(design.height));
    }
}

TEST_F(Win32WindowTest, MessageFontFitsEveryCaptionAndTwoLines) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Control(kBtnModId), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW used{};
    GetObjectW(font, sizeof(used), &used);
    NONCLIENTMETRICSW metrics{};
    // The call checks cbSize, so it must be set beforehand.
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, GetDpiForWindow(Hwnd()));
    // Compares the face name alone; whether the size fits is measured below.
    EXPECT_EQ(std::wstring(used.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));

    const HDC dc = GetDC(Hwnd());
    // The device context measures with the font selected into it, so the controls' own font has to
    // go in first.
    const HGDIOBJ previous = SelectObject(dc, font);
    for (const int id : {kBtnLoadId, kBtnModId, kBtnSaveId}) {
        // The captions are all measured with the one selected font, which is right only if every
        // button uses it.
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Control(id), WM_GETFONT, 0, 0)), font);
        const std::wstring caption = WindowText(Control(id));
        RECT extent{};  // as drawn, without the "&"
        // DT_CALCRECT draws nothing and only widens `extent` to the size that the text needs.
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
        RECT button{};
        GetClientRect(Control(id), &button);
        // More than 6 pixels of the button's width must stay free beside the caption.
        EXPECT_LT(extent.right, button.right - 6) << Utf8(caption) << " is cut off";
    }
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    RECT box{};
    GetClientRect(Control(kText1Id), &box);
    // Two lines, since the count before and the count after stand under each other in the box.
    EXPECT_LE(2 * text.tmHeight, box.bottom);
    // The earlier font goes back before the context is released, so that ours is no longer
    // selected in it.
    SelectObject(dc, previous);
    ReleaseDC(Hwnd(), dc);
}

TEST_F(Win32WindowTest, TabOrderRunsLoadOptimizeSaveText) {
    // GetNextDlgTabItem passes over disabled controls, so the optimize and save buttons must be
    // enabled first.
    Load(Path("small.vktrack"));
    Click(kBtnModId);  // every control enabled
    // The load button stands at both ends, so the last step checks that Tab goes round from the
    // text box to the start.
    const int order[] = {kBtnLoadId, kBtnModId, kBtnSaveId, kText1Id, kBtnLoadId};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(GetNextDlgTabItem(Hwnd(), Control(order[i]), FALSE), Control(order[i + 1])) << i;
    }
}

// ---- The buttons run the logic --------------------------------------------

// Each button runs its handler of the logic, the buttons follow the state that
// it enters, and the dialogs are owned by the window.
TEST_F(Win32WindowTest, ClicksRunTheLogicAndTheButtonsFollowItsState) {
    Load(Path("big.vktrack"));
    // ASSERT, because the next line reads through lastOpen, which is empty if no dialog was asked
    // for.
    ASSERT_TRUE(dialogs_.lastOpen);
    // The scripted dialogs keep the owner as a number, which is turned back into a handle for the
    // comparison.
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<std::intptr_t>(dialogs_.lastOpen->hwndOwner)), Hwnd());
    EXPECT_EQ(window_.Logic().State(), WindowState::Loaded);
    ExpectButtons(true, false);

    Click(kBtnModId);
    EXPECT_EQ(window_.Logic().State(), WindowState::Optimized);
    ExpectButtons(true, true);

    Save(Path("out.vktrack"));
    ASSERT_TRUE(dialogs_.lastSave);
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<std::intptr_t>(dialogs_.lastSave->hwndOwner)), Hwnd());
    TrackDocument saved;
    ASSERT_TRUE(LoadTrackFile(saved, Path("out.vktrack")));
    // 247 merged pairs and 740 lone tubes.
    EXPECT_EQ(saved.tube.tubes.size(), 987u);

    // Nothing has written this file, so the load fails. It comes after a successful optimize and
    // save, so both dependent buttons have to go from enabled to disabled.
    FailingLoad(Path("missing.vktrack"));
    EXPECT_EQ(window_.Logic().State(), WindowState::Failed);
    ExpectButtons(false, false);
}

// ---- The status lines ---------------------------------------------------------

// Records what the text box showed each time it was painted, and how many
// tubes the track had at that moment.
struct PaintSpy {
    struct Paint {
        std::string text;
        std::size_t tubes;
    };
    const TrackDocument* doc;
    std::vector<Paint> paints;

    // A subclass procedure put in front of the text box's own. `data` is the pointer given to
    // SetWindowSubclass, so the spy must live as long as the subclass is installed.
    static LRESULT CALLBACK Proc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        if (message == WM_PAINT) {
            auto* spy = reinterpret_cast<PaintSpy*>(data);
            // Noted before the message is passed on, so this is the text that the box is about to
            // paint.
            spy->paints.push_back({Utf8(WindowText(box)), spy->doc->tube.tubes.size()});
        }
        // Every message goes on to the box, WM_PAINT too; otherwise it would neither draw nor mark
        // its area as painted.
        return DefSubclassProc(box, message, wParam, lParam);
    }
};

// The before line is on screen while the optimizer has the track; a
// separator outside ASCII reaches the text box whole.
TEST_F(Win32WindowTest, ShowsBothCountsAndPaintsTheFirstBeforeTheRun) {
    // A narrow no-break space, three bytes long in UTF-8, so it would break if the separator were
    // handled as a single char.
    separator_ = "\u202F";
    PaintSpy spy{&doc_, {}};
    SetWindowSubclass(Control(kText1Id), PaintSpy::Proc, 1, reinterpret_cast<DWORD_PTR>(&spy));

    Load(Path("big.vktrack"));
    Click(kBtnModId);
    // Names the same procedure and id as the installation, which together identify the subclass.
    // From here on nothing points to the local spy any more.
    RemoveWindowSubclass(Control(kText1Id), PaintSpy::Proc, 1);

    const std::string before = "Original Track had 1\u202F234 Supports";
    EXPECT_EQ(Text(), before + "\r\nOptimized Track has 987 Supports");
    bool shownBeforeTheRun = false;
    for (const auto& paint : spy.paints) {
        // Both parts are needed: the first line standing alone, and a track that still has all
        // 1234 tubes. A paint after the run would find 987 tubes and not count.
        shownBeforeTheRun = shownBeforeTheRun || (paint.text == before && paint.tubes == 1234);
    }
    EXPECT_TRUE(shownBeforeTheRun);
}

// The after line follows what the user typed into the text box.
TEST_F(Win32WindowTest, TheAfterCountFollowsTypedText) {
    // A single lone tube has no partner to merge with, so the count after the run is 1.
    WriteTrack(TrackWithTubes(0, 1), Path("few.vktrack"));
    Load(Path("few.vktrack"));
    // Clears what the load left in the box, so that only the typed text stands there.
    SetWindowTextW(Control(kText1Id), L"");
    for (const wchar_t typed : std::wstring(L"my notes \u00fc")) {  // keys typed into the box
        // WM_CHAR goes straight to the control, so the box needs no focus for this.
        SendMessageW(Control(kText1Id), WM_CHAR, typed, 0);
    }

    Click(kBtnModId);
    // The typed line stands where the test before has its "Original Track" line, and the count
    // after the run is added below it.
    EXPECT_EQ(Text(), "my notes \u00fc\r\nOptimized Track has 1 Supports");
}

// ---- Message boxes ------------------------------------------------------------

// A warning of the logic is the real MessageBoxW: its text, then the reason
// under it, with the warning icon, one OK button and the window as owner.
TEST_F(Win32WindowTest, WrongMagicAfterAGoodLoadShowsTheLoadErrorBox) {
    std::ofstream(PathFromUtf8(Path("bad.vktrack")), std::ios::binary) << "KSRV and then nothing useful";
    // A good load first, so that the failure has to take back an enabled optimize button.
    Load(Path("big.vktrack"));
    // The box is closed inside this call; what it showed is kept in the copy that is returned.
    const MessageBoxContent box = FailingLoad(Path("bad.vktrack"));

    EXPECT_EQ(box.caption, L"Load Error");
    EXPECT_EQ(Utf8(box.text), "Error Loading Track File!\r\n\r\nCannot load " + Path("bad.vktrack") +
                                  ": it is not a track file (it starts with \"KSRV\", not \"VRKS\").");
    EXPECT_TRUE(box.exclamationIcon);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    EXPECT_EQ(box.owner, Hwnd());
    ExpectButtons(false, false);
}

// ---- Files named on the command line or dropped -----------------------------

TEST(FilesOnCommandLine, AreTheArgumentsAfterTheProgramInUtf8) {
    // Covers a program name alone, which gives no files, a quoted program path with spaces, and
    // quoted and plain arguments mixed.
    const struct {
        const wchar_t* commandLine;
        std::vector<std::string> files;
    } cases[] = {
        {L"vk-strutwise.exe", {}},
        {L"\"C:\\Program Files\\VK\\vk-strutwise.exe\" \"C:\\Bahnen\\Bahnh\u00f6fe \u6771\u4eac.vktrack\"",
         {"C:\\Bahnen\\Bahnh\u00f6fe \u6771\u4eac.vktrack"}},
        {L"vk-strutwise.exe a.vktrack \"b c.vktrack\"", {"a.vktrack", "b c.vktrack"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilesOnCommandLine(c.commandLine), c.files) << Utf8(c.commandLine);
    }
}

// A drop of `files` as the shell hands it over: a DROPFILES header, then the
// names in UTF-16, each ended by a zero character, and one more at the end.
HDROP MakeDrop(const std::vector<std::string>& files) {
    // The files "a" and "b" become a, 0, b, 0, 0: five characters, ten bytes. The last zero is an
    // empty name, which marks the end of the list.
    std::wstring names;
    for (const std::string& file : files) {
        names += Wide(file);
        names += L'\0';
    }
    names += L'\0';
    // GHND gives movable memory filled with zeros, so the header fields that are not set below are
    // zero.
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // An offset from the start of the header, not a pointer: the names follow directly after it.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // The block is not freed here; it goes with the message to the window that takes the drop.
    return static_cast<HDROP>(memory);
}

void DropOn(HWND window, const std::vector<std::string>& files) {
    // Sent, so the drop has been handled when this returns, including any message box that it
    // opened.
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
}

TEST_F(Win32WindowTest, DroppedFilesOpenTheFirst) {
    const std::string unicodeName = "Bahnh\u00f6fe \u6771\u4eac.vktrack";
    WriteTrack(TrackWithTubes(2, 0), Path(unicodeName));
    const struct {
        const char* name;
        std::vector<std::string> files;
        bool onTheTextBox;  // dropped on the text box, whose parent takes the drop
    } cases[] = {
        {"one", {unicodeName}, false},
        {"onTheTextBox", {"small.vktrack"}, true},
        {"two", {"small.vktrack", unicodeName}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the track of the one before, so the checks at the end cannot
        // pass on what an earlier case left.
        Cancel(kBtnLoadId);  // Start's buttons and no TrackFileName
        std::vector<std::string> files;
        for (const std::string& file : c.files) {
            files.push_back(Path(file));
        }
        // The text box takes no drops in this test; the message goes to its parent, found from the
        // control itself.
        const HWND target = c.onTheTextBox ? GetAncestor(Control(kText1Id), GA_PARENT) : Hwnd();
        if (files.size() == 1) {
            DropOn(target, files);
        } else {
            MessageBoxContent box;
            // Several files open an information box inside DropOn, which then blocks, so a helper
            // must be there to read and close it. A single file opens none.
            auto closed = WhenWindowAppears(L"Load Track", [&box](HWND shown) {
                box = ReadMessageBox(shown);
                PressButton(shown, IDOK);
            });
            DropOn(target, files);
            ASSERT_TRUE(closed.get());
            const std::string text = Utf8(box.text);
            EXPECT_EQ(text.rfind("VK-Strutwise opens one track at a time.", 0), 0u) << text;
            // The file that is opened is named without its folder.
            EXPECT_NE(text.find(": small.vktrack\r\n"), std::string::npos) << text;
            EXPECT_NE(text.find("strutwise.exe optimize TRACK.vktrack -o OPTIMIZED"), std::string::npos) << text;
            EXPECT_TRUE(box.informationIcon);
            EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
            EXPECT_EQ(box.owner, Hwnd());
        }

        // However many files were dropped, the first one is loaded.
        EXPECT_EQ(window_.Logic().TrackFileName(), files[0]);
        EXPECT_EQ(window_.Logic().State(), WindowState::Loaded);
        ExpectButtons(true, false);
    }
    EXPECT_NE(GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0) << "the shell drops on the window";
}

TEST_F(Win32WindowTest, ADropWhileABoxIsOpenIsIgnored) {
    // The file does not exist, so the click ends in the error box, which stays open while the drop
    // is made.
    dialogs_.answer = ScriptedDialogs::Choose(Path("missing.vktrack"));
    auto closed = WhenWindowAppears(L"Load Error", [this](HWND box) {
        // The helper sends the drop and waits until it has been handled before it posts OK, so the
        // box is certain to be open at that time.
        DropOn(Hwnd(), {Path("small.vktrack")});  // handled by the box's message loop
        PressButton(box, IDOK);
    });
    Click(kBtnLoadId);
    ASSERT_TRUE(closed.get());

    EXPECT_EQ(window_.Logic().State(), WindowState::Failed);
    // small.vktrack is a good track that would have loaded, so the failed state and the missing
    // file's name show that the drop changed nothing.
    EXPECT_EQ(window_.Logic().TrackFileName(), Path("missing.vktrack"));
    ExpectButtons(false, false);
}

// ---- The About item ---------------------------------------------------------------

TEST_F(Win32WindowTest, AboutIsInTheSystemMenuAndShowsTheVersionAndTheCommandLinesFolder) {
    // FALSE asks for the window's own copy of the menu; TRUE would put the standard menu back.
    const HMENU systemMenu = GetSystemMenu(Hwnd(), FALSE);
    std::array<wchar_t, 64> item{};
    ASSERT_GT(GetMenuStringW(systemMenu, kAboutCommandId, item.data(), static_cast<int>(item.size()), MF_BYCOMMAND), 0);
    EXPECT_EQ(std::wstring(item.data()), L"&About VK-Strutwise\u2026");
    const int items = GetMenuItemCount(systemMenu);
    // Positions count from 0: the last item is at items - 1 and the separator before it at items -
    // 2.
    EXPECT_EQ(GetMenuItemID(systemMenu, items - 1), kAboutCommandId) << "last, after a separator";
    EXPECT_NE(GetMenuState(systemMenu, static_cast<UINT>(items - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);

    MessageBoxContent box;
    auto closed = WhenWindowAppears(L"About VK-Strutwise", [&box](HWND shown) {
        box = ReadMessageBox(shown);
        PressButton(shown, IDOK);
    });
    // Sent as if the menu item had been chosen. It returns when the box is closed, so the helper
    // was started first.
    SendMessageW(Hwnd(), WM_SYSCOMMAND, kAboutCommandId, 0);
    ASSERT_TRUE(closed.get());

    std::wstring program(MAX_PATH, L'\0');
    // The window runs inside the test's process, so the folder that the box names is the one of
    // the test's own executable.
    program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
    const std::wstring folder = program.substr(0, program.rfind(L'\\'));
    // Only the beginning is compared, so the test does not depend on the version that follows.
    EXPECT_EQ(box.text.rfind(L"VK-Strutwise ", 0), 0u) << Utf8(box.text);
    EXPECT_NE(box.text.find(L"strutwise.exe is beside vk-strutwise.exe in\n" + folder), std::wstring::npos)
        << Utf8(box.text);
    EXPECT_TRUE(box.informationIcon);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    EXPECT_EQ(box.owner, Hwnd());
    EXPECT_EQ(window_.Logic().State(), WindowState::Start);
}

// ---- Keys ---------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    // The test can reach Start, Loaded and Optimized; a row with another state would stop at its
    // ASSERT.
    WindowState from;
    WORD modifier;  // VK_MENU (Alt) or VK_CONTROL
    WORD key;
    bool inTextBox;  // typed while the text box has the focus
    enum { Nothing, OpenDialog, Optimizes, SaveDialog } does;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public Win32WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, DoWhatTheirEnabledButtonDoes) {
    const KeyCase& c = GetParam();
    // Builds the state step by step: Start needs nothing, Loaded a load, and Optimized a load and
    // then the optimize button.
    if (c.from != WindowState::Start) {
        Load(Path("small.vktrack"));
    }
    if (c.from == WindowState::Optimized) {
        Click(kBtnModId);
    }
    ASSERT_EQ(window_.Logic().State(), c.from);
    // The Load above has itself set lastOpen. Without the reset, every row that starts from a
    // loaded track would look as if its key had opened the dialog.
    dialogs_.lastOpen.reset();
    dialogs_.lastSave.reset();
    // With Cancel as the answer a dialog is asked for but changes nothing, so the state afterwards
    // must still be `from`.
    dialogs_.answer = ScriptedDialogs::Cancel();
    // The same keys must work from a button and from the text box, which would otherwise take them
    // as typing.
    SetFocus(Control(c.inTextBox ? kText1Id : kBtnLoadId));
    const std::string textBefore = Text();

    // The keys wait in the queue until RunWaitingMessages handles them; the scripted dialogs do
    // not block, so no helper is needed here.
    TypeKeys(Hwnd(), c.modifier, c.key);
    window_.RunWaitingMessages();

    // Checked in both directions: the expected dialog was asked for, and in the other rows it was
    // not.
    EXPECT_EQ(dialogs_.lastOpen.has_value(), c.does == KeyCase::OpenDialog);
    EXPECT_EQ(dialogs_.lastSave.has_value(), c.does == KeyCase::SaveDialog);
    // Optimizing is the one outcome that may change the state.
    EXPECT_EQ(window_.Logic().State(), c.does == KeyCase::Optimizes ? WindowState::Optimized : c.from);
    // An optimize run writes its counts into the box, so the text is compared in the other rows
    // only.
    if (c.does != KeyCase::Optimizes) {
        EXPECT_EQ(Text(), textBefore) << "the key typed nothing";
    }
}

// The rows that expect Nothing press the key of a button that is disabled in that state. The last
// argument names each test after its row, so the names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Win32Window, Keys,
    testing::Values(KeyCase{"AltL", WindowState::Start, VK_MENU, 'L', false, KeyCase::OpenDialog},
                    KeyCase{"AltLInTheTextBox", WindowState::Start, VK_MENU, 'L', true, KeyCase::OpenDialog},
                    KeyCase{"CtrlOInTheTextBox", WindowState::Start, VK_CONTROL, 'O', true, KeyCase::OpenDialog},
                    KeyCase{"AltO", WindowState::Loaded, VK_MENU, 'O', false, KeyCase::Optimizes},
                    KeyCase{"AltOBeforeALoad", WindowState::Start, VK_MENU, 'O', false, KeyCase::Nothing},
                    KeyCase{"AltS", WindowState::Optimized, VK_MENU, 'S', false, KeyCase::SaveDialog},
                    KeyCase{"CtrlSInTheTextBox", WindowState::Optimized, VK_CONTROL, 'S', true, KeyCase::SaveDialog},
                    KeyCase{"CtrlSBeforeOptimize", WindowState::Loaded, VK_CONTROL, 'S', false, KeyCase::Nothing},
                    KeyCase{"AltSBeforeOptimize", WindowState::Loaded, VK_MENU, 'S', false, KeyCase::Nothing}),
    [](const testing::TestParamInfo<KeyCase>& row) { return row.param.name; });

}  // namespace
}  // namespace vk::test
