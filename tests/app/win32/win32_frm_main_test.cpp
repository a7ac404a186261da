// The real Win32 frmMain, clicked with BM_CLICK, typed at with SendInput, sent
// WM_DROPFILES and its system menu's command, and read back through the
// Windows API. The file dialogs are answered by a scripted service; the
// message boxes are the real MessageBoxW, read and closed from a helper thread.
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
#include "fileio/platform_error.h"
#include "tests/app/temp_folder.h"
#include "tests/app/test_tracks.h"
#include "tests/app/win32/modal_operator.h"
#include "tests/app/window_transitions.h"
#include "tests/support/scripted_dialogs.h"
#include "text/group_thousands.h"
#include "text/share_of_file.h"
#include "trackio/track_file.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

namespace vk::test {
namespace {

const std::string kBanner = "Varkosia - Strutwise      -coded by Tavrel";

class Win32WindowTest : public testing::Test {
protected:
    Win32WindowTest() : window_(doc_, dialogs_, [this] { return separator_; }) { window_.Show(SW_SHOWNORMAL); }

    // The tracks that every test reads, written once: each save is flushed to disk.
    static void SetUpTestSuite() {
        tracks_ = new TempFolder;
        WriteTrack(TrackWithTubes(247, 740), tracks_->Path("big.vktrack"));  // 1,234 tubes
        WriteTrack(TrackWithTubes(2, 0), tracks_->Path("small.vktrack"));    // 4 tubes
    }
    static void TearDownTestSuite() {
        delete tracks_;
        tracks_ = nullptr;
    }

    // A shared track, or a file of this test's own.
    [[nodiscard]] std::string Path(const std::string& name) const {
        return name == "big.vktrack" || name == "small.vktrack" ? tracks_->Path(name) : folder_.Path(name);
    }
    [[nodiscard]] HWND Hwnd() const { return static_cast<HWND>(window_.Handle()); }
    [[nodiscard]] HWND Control(int id) const { return GetDlgItem(Hwnd(), id); }
    [[nodiscard]] std::string Text() const { return Utf8(WindowText(Control(kText1Id))); }

    void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

    // A click that opens a message box: the box is read and closed with its OK button.
    MessageBoxContent ClickAndCloseBox(int id, const std::wstring& caption) {
        MessageBoxContent content;
        auto closed = WhenWindowAppears(caption, [&content](HWND box) {
            content = ReadMessageBox(box);
            PressButton(box, IDOK);
        });
        Click(id);
        EXPECT_TRUE(closed.get()) << "no message box \"" << Utf8(caption) << "\"";
        return content;
    }

    void Load(const std::string& path) {
        dialogs_.answer = ScriptedDialogs::Choose(path);
        Click(kBtnLoadId);
    }
    MessageBoxContent FailingLoad(const std::string& path) {
        dialogs_.answer = ScriptedDialogs::Choose(path);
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
        EXPECT_TRUE(IsWindowEnabled(Control(kBtnLoadId)));
        EXPECT_EQ(IsWindowEnabled(Control(kBtnModId)) != FALSE, mod);
        EXPECT_EQ(IsWindowEnabled(Control(kBtnSaveId)) != FALSE, save);
    }

    static inline TempFolder* tracks_ = nullptr;
    TempFolder folder_;
    TrackDocument doc_;
    ScriptedDialogs dialogs_;
    std::string separator_ = ",";
    Win32FrmMain window_;
};

TEST_F(Win32WindowTest, StartsWithTheFormDesign) {
    ASSERT_EQ(GetDpiForWindow(Hwnd()), 96u) << "the figures below are pixels at 96 DPI";
    EXPECT_EQ(WindowText(Hwnd()), L"VK-Strutwise");
    RECT client{};
    GetClientRect(Hwnd(), &client);
    EXPECT_EQ(client.right, 338);
    EXPECT_EQ(client.bottom, 81);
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
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, control.place.left);
        EXPECT_EQ(place.top, control.place.top);
        EXPECT_EQ(place.right, control.place.right);
        EXPECT_EQ(place.bottom, control.place.bottom);
        EXPECT_NE(GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP, 0);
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
    if (const char* expected = std::getenv("VK_TEST_DPI")) {
        ASSERT_EQ(dpi, static_cast<UINT>(std::stoi(expected)));
    }
    const auto pixels = [dpi](int twips) { return MulDiv(twips, static_cast<int>(dpi), 1440); };
    RECT client{};
    GetClientRect(Hwnd(), &client);
    EXPECT_EQ(client.right, pixels(kClientWidthTwips));
    EXPECT_EQ(client.bottom, pixels(kClientHeightTwips));
    const int ids[] = {kBtnLoadId, kBtnModId, kBtnSaveId, kText1Id};
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDesign& design = kControls[i];
        SCOPED_TRACE(std::string(design.name));
        RECT place{};
        GetWindowRect(Control(ids[i]), &place);
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, pixels(design.left));
        EXPECT_EQ(place.top, pixels(design.top));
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
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, GetDpiForWindow(Hwnd()));
    EXPECT_EQ(std::wstring(used.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));

    const HDC dc = GetDC(Hwnd());
    const HGDIOBJ previous = SelectObject(dc, font);
    for (const int id : {kBtnLoadId, kBtnModId, kBtnSaveId}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Control(id), WM_GETFONT, 0, 0)), font);
        const std::wstring caption = WindowText(Control(id));
        RECT extent{};  // as drawn, without the "&"
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
        RECT button{};
        GetClientRect(Control(id), &button);
        EXPECT_LT(extent.right, button.right - 6) << Utf8(caption) << " is cut off";
    }
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    RECT box{};
    GetClientRect(Control(kText1Id), &box);
    EXPECT_LE(2 * text.tmHeight, box.bottom);
    SelectObject(dc, previous);
    ReleaseDC(Hwnd(), dc);
}

TEST_F(Win32WindowTest, TabOrderRunsLoadOptimizeSaveText) {
    Load(Path("small.vktrack"));
    Click(kBtnModId);  // every control enabled
    const int order[] = {kBtnLoadId, kBtnModId, kBtnSaveId, kText1Id, kBtnLoadId};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(GetNextDlgTabItem(Hwnd(), Control(order[i]), FALSE), Control(order[i + 1])) << i;
    }
}

// ---- The state table, from every state --------------------------------------

class StateTable : public Win32WindowTest, public testing::WithParamInterface<Transition> {
protected:
    void Reach(WindowState state) {
        switch (state) {
            case WindowState::Start: break;
            case WindowState::Loaded: Load(Path("small.vktrack")); break;
            case WindowState::Optimized:
                Load(Path("small.vktrack"));
                Click(kBtnModId);
                break;
            case WindowState::Failed: FailingLoad(Path("missing.vktrack")); break;
        }
        ASSERT_EQ(window_.Logic().State(), state);
    }

    void Do(Action action) {
        switch (action) {
            case Action::GoodLoad: return Load(Path("small.vktrack"));
            case Action::BadLoad: FailingLoad(Path("missing.vktrack")); return;
            case Action::CancelLoad: return Cancel(kBtnLoadId);
            case Action::Optimize: return Click(kBtnModId);
            case Action::Save: return Save(Path("saved.vktrack"));
            case Action::CancelSave: return Cancel(kBtnSaveId);
        }
    }
};

TEST_P(StateTable, ClickLeadsToState) {
    const Transition& t = GetParam();
    Reach(t.from);
    Do(t.action);

    EXPECT_EQ(window_.Logic().State(), t.to);
    ExpectButtons(t.to == WindowState::Loaded || t.to == WindowState::Optimized, t.to == WindowState::Optimized);
    if (t.action == Action::CancelLoad || t.action == Action::CancelSave) {
        EXPECT_EQ(window_.Logic().TrackFileName(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Win32Window, StateTable, testing::ValuesIn(kWindowTransitions), TransitionName);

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

    static LRESULT CALLBACK Proc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        if (message == WM_PAINT) {
            auto* spy = reinterpret_cast<PaintSpy*>(data);
            spy->paints.push_back({Utf8(WindowText(box)), spy->doc->tube.tubes.size()});
        }
        return DefSubclassProc(box, message, wParam, lParam);
    }
};

struct SeparatorCase {
    const char* name;
    std::string separator;
    std::string before;
};
void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

class CountLines : public Win32WindowTest, public testing::WithParamInterface<SeparatorCase> {};

TEST_P(CountLines, ShowBothCountsWithTheLocalesSeparator) {
    separator_ = GetParam().separator;
    PaintSpy spy{&doc_, {}};
    SetWindowSubclass(Control(kText1Id), PaintSpy::Proc, 1, reinterpret_cast<DWORD_PTR>(&spy));

    Load(Path("big.vktrack"));
    Click(kBtnModId);
    RemoveWindowSubclass(Control(kText1Id), PaintSpy::Proc, 1);

    EXPECT_EQ(Text(), GetParam().before + "\r\nOptimized Track has 987 Supports");
    // The before line was on screen while the optimizer had the track.
    bool shownBeforeTheRun = false;
    for (const auto& paint : spy.paints) {
        shownBeforeTheRun = shownBeforeTheRun || (paint.text == GetParam().before && paint.tubes == 1234);
    }
    EXPECT_TRUE(shownBeforeTheRun);
}

INSTANTIATE_TEST_SUITE_P(Win32Window, CountLines,
                         testing::Values(SeparatorCase{"Comma", ",", "Original Track had 1,234 Supports"},
                                         SeparatorCase{"Point", ".", "Original Track had 1.234 Supports"},
                                         // A separator outside ASCII reaches the text box whole.
                                         SeparatorCase{"NarrowNoBreakSpace", "\u202F",
                                                       "Original Track had 1\u202F234 Supports"}),
                         [](const testing::TestParamInfo<SeparatorCase>& row) { return row.param.name; });

TEST_F(Win32WindowTest, FewerThanThreeTubesOnlyAppendTheAfterCount) {
    const struct {
        int pairs;
        int lone;
        std::wstring typed;  // empty: the banner stays
        const char* count;
    } cases[] = {{0, 0, L"", "0"}, {0, 1, L"my notes \u00fc", "1"}, {1, 0, L"", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        WriteTrack(TrackWithTubes(c.pairs, c.lone), Path("few.vktrack"));
        Load(Path("few.vktrack"));
        SetWindowTextW(Control(kText1Id), Wide(kBanner).c_str());
        if (!c.typed.empty()) {
            SetWindowTextW(Control(kText1Id), L"");
            for (const wchar_t typed : c.typed) {  // keys typed into the box
                SendMessageW(Control(kText1Id), WM_CHAR, typed, 0);
            }
        }

        Click(kBtnModId);
        EXPECT_EQ(Text(),
                  (c.typed.empty() ? kBanner : Utf8(c.typed)) + "\r\nOptimized Track has " + c.count + " Supports");
        EXPECT_EQ(doc_.tube.tubes.size(), std::stoul(c.count));  // nothing merged away
        ExpectButtons(true, true);
    }
}

TEST_F(Win32WindowTest, SecondRunStartsFromTheFirstRunsCount) {
    Load(Path("big.vktrack"));
    Click(kBtnModId);
    Click(kBtnModId);
    EXPECT_EQ(Text(), "Original Track had 987 Supports\r\nOptimized Track has 987 Supports");
}

// ---- Dialogs and TrackFileName ------------------------------------------------

TEST_F(Win32WindowTest, DialogsAreOwnedByTheWindowAndStartFromTrackFileName) {
    Load(Path("big.vktrack"));
    ASSERT_TRUE(dialogs_.lastOpen);
    EXPECT_EQ(dialogs_.lastOpen->Flags, 0x1004);
    EXPECT_EQ(dialogs_.lastOpen->lpstrTitle, "Load Track...");
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<std::intptr_t>(dialogs_.lastOpen->hwndOwner)), Hwnd());
    EXPECT_EQ(BufferText(dialogs_.lastOpen->lpstrFile), "");

    Click(kBtnModId);
    Cancel(kBtnSaveId);
    ASSERT_TRUE(dialogs_.lastSave);
    EXPECT_EQ(dialogs_.lastSave->Flags, 0x0006);
    EXPECT_EQ(dialogs_.lastSave->lpstrTitle, "Save Track As...");
    EXPECT_EQ(BufferText(dialogs_.lastSave->lpstrFile), Path("big.vktrack"));
    EXPECT_EQ(window_.Logic().TrackFileName(), "");
}

// ---- Message boxes ------------------------------------------------------------

TEST_F(Win32WindowTest, WrongMagicAfterAGoodLoadShowsTheLoadErrorBox) {
    std::ofstream(TempFolder::FromUtf8(Path("bad.vktrack")), std::ios::binary) << "KSRV and then nothing useful";
    Load(Path("big.vktrack"));
    const MessageBoxContent box = FailingLoad(Path("bad.vktrack"));

    EXPECT_EQ(box.caption, L"Load Error");
    EXPECT_EQ(Utf8(box.text), "Error Loading Track File!\r\n\r\nCannot load " + Path("bad.vktrack") +
                                  ": it is not a track file (it starts with \"KSRV\", not \"VRKS\").");
    EXPECT_TRUE(box.exclamationIcon);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    EXPECT_EQ(box.owner, Hwnd());
    ExpectButtons(false, false);
}

// The box names the file, says what happened in the user's terms, then in
// Windows's own words, then what to do; and the buttons stay, so that the
// user can try another place.
TEST_F(Win32WindowTest, FailedSaveShowsTheSaveErrorBoxAndKeepsTheButtons) {
    const std::string readOnly = Path("read-only.vktrack");
    WriteTrack(TrackWithTubes(1, 0), readOnly);
    const std::wstring readOnlyWide = TempFolder::FromUtf8(readOnly).wstring();
    ASSERT_TRUE(SetFileAttributesW(readOnlyWide.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string inMissing = Path("NoSuchFolder/out.vktrack");
    const struct {
        std::string target;
        std::string text;
    } cases[] = {
        {readOnly, "Cannot save " + readOnly + ": the file is read-only.\n" +
                       PlatformErrorFromCode(ERROR_ACCESS_DENIED).text +
                       "\nSave it under another name, or clear its Read-only attribute (in its Properties) and save "
                       "again."},
        {inMissing, "Cannot save " + inMissing + ": the folder " + Path("NoSuchFolder") + " does not exist.\n" +
                        PlatformErrorFromCode(ERROR_PATH_NOT_FOUND).text +
                        "\nChoose a folder that exists, or create this one first."},
    };
    Load(Path("big.vktrack"));
    Click(kBtnModId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        dialogs_.answer = ScriptedDialogs::Choose(c.target);
        const MessageBoxContent box = ClickAndCloseBox(kBtnSaveId, L"Save Error");

        EXPECT_EQ(Utf8(box.text), "Error Saving Track File!\r\n\r\n" + c.text);
        EXPECT_TRUE(box.exclamationIcon);
        EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
        EXPECT_EQ(box.owner, Hwnd());
        ExpectButtons(true, true);
    }
    SetFileAttributesW(readOnlyWide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32WindowTest, ALoadThatLosesMostOfTheFileWarnsSoAndStillLoads) {
    std::string bytes;
    {
        std::ifstream file(TempFolder::FromUtf8(Path("big.vktrack")), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    bytes[32] = 'U';  // "TRCK" -> "URCK": the track tree, with every tube, is of no known kind
    bytes.append(10, '\0');
    std::ofstream(TempFolder::FromUtf8(Path("skipped.vktrack")), std::ios::binary) << bytes;

    dialogs_.answer = ScriptedDialogs::Choose(Path("skipped.vktrack"));
    const MessageBoxContent box = ClickAndCloseBox(kBtnLoadId, L"Load Warning");

    TrackDocument plain;
    ASSERT_TRUE(LoadTrackFile(plain, Path("big.vktrack")));
    const std::int64_t tree = std::int64_t{plain.trck.frame.ChunkSize} + 8;
    const auto size = static_cast<std::int64_t>(bytes.size());
    EXPECT_EQ(Utf8(box.text), "Most of this track (" + ShareOfFile(tree + 10, size) +
                                  ") will be lost if you save it: these parts of the file cannot be saved:\r\n\r\n"
                                  "chunk \"URCK\" at offset 32 (" +
                                  GroupThousands(tree) + " bytes, " + ShareOfFile(tree, size) +
                                  " of the file) is of an unknown kind and is not saved\n"
                                  "10 bytes after the last chunk (less than 1 % of the file) are not saved");
    EXPECT_TRUE(box.exclamationIcon);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    EXPECT_EQ(box.owner, Hwnd());
    EXPECT_EQ(window_.Logic().State(), WindowState::Loaded);
    ExpectButtons(true, false);
}

// ---- Files named on the command line or dropped -----------------------------

TEST(FilesOnCommandLine, AreTheArgumentsAfterTheProgramInUtf8) {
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
    std::wstring names;
    for (const std::string& file : files) {
        names += Wide(file);
        names += L'\0';
    }
    names += L'\0';
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void DropOn(HWND window, const std::vector<std::string>& files) {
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
        Cancel(kBtnLoadId);  // Start's buttons and no TrackFileName
        std::vector<std::string> files;
        for (const std::string& file : c.files) {
            files.push_back(Path(file));
        }
        const HWND target = c.onTheTextBox ? GetAncestor(Control(kText1Id), GA_PARENT) : Hwnd();
        if (files.size() == 1) {
            DropOn(target, files);
        } else {
            MessageBoxContent box;
            auto closed = WhenWindowAppears(L"Load Track", [&box](HWND shown) {
                box = ReadMessageBox(shown);
                PressButton(shown, IDOK);
            });
            DropOn(target, files);
            ASSERT_TRUE(closed.get());
            const std::string text = Utf8(box.text);
            EXPECT_EQ(text.rfind("VK-Strutwise opens one track at a time.", 0), 0u) << text;
            EXPECT_NE(text.find(": small.vktrack\r\n"), std::string::npos) << text;
            EXPECT_NE(text.find("strutwise.exe optimize TRACK.vktrack -o OPTIMIZED"), std::string::npos) << text;
            EXPECT_TRUE(box.informationIcon);
            EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
            EXPECT_EQ(box.owner, Hwnd());
        }

        EXPECT_EQ(window_.Logic().TrackFileName(), files[0]);
        EXPECT_EQ(window_.Logic().State(), WindowState::Loaded);
        ExpectButtons(true, false);
    }
    EXPECT_NE(GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0) << "the shell drops on the window";
}

TEST_F(Win32WindowTest, ADropWhileABoxIsOpenIsIgnored) {
    dialogs_.answer = ScriptedDialogs::Choose(Path("missing.vktrack"));
    auto closed = WhenWindowAppears(L"Load Error", [this](HWND box) {
        DropOn(Hwnd(), {Path("small.vktrack")});  // handled by the box's message loop
        PressButton(box, IDOK);
    });
    Click(kBtnLoadId);
    ASSERT_TRUE(closed.get());

    EXPECT_EQ(window_.Logic().State(), WindowState::Failed);
    EXPECT_EQ(window_.Logic().TrackFileName(), Path("missing.vktrack"));
    ExpectButtons(false, false);
}

// ---- The About item ---------------------------------------------------------------

TEST_F(Win32WindowTest, AboutIsInTheSystemMenuAndShowsTheVersionAndTheCommandLinesFolder) {
    const HMENU systemMenu = GetSystemMenu(Hwnd(), FALSE);
    std::array<wchar_t, 64> item{};
    ASSERT_GT(GetMenuStringW(systemMenu, kAboutCommandId, item.data(), static_cast<int>(item.size()), MF_BYCOMMAND), 0);
    EXPECT_EQ(std::wstring(item.data()), L"&About VK-Strutwise\u2026");
    const int items = GetMenuItemCount(systemMenu);
    EXPECT_EQ(GetMenuItemID(systemMenu, items - 1), kAboutCommandId) << "last, after a separator";
    EXPECT_NE(GetMenuState(systemMenu, static_cast<UINT>(items - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);

    MessageBoxContent box;
    auto closed = WhenWindowAppears(L"About VK-Strutwise", [&box](HWND shown) {
        box = ReadMessageBox(shown);
        PressButton(shown, IDOK);
    });
    SendMessageW(Hwnd(), WM_SYSCOMMAND, kAboutCommandId, 0);
    ASSERT_TRUE(closed.get());

    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
    const std::wstring folder = program.substr(0, program.rfind(L'\\'));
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
    WindowState from;
    WORD modifier;  // VK_MENU (Alt) or VK_CONTROL
    WORD key;
    bool inTextBox;  // typed while the text box has the focus
    enum { Nothing, OpenDialog, Optimizes, SaveDialog } does;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public Win32WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, DoWhatTheirEnabledButtonDoes) {
    const KeyCase& c = GetParam();
    if (c.from != WindowState::Start) {
        Load(Path("small.vktrack"));
    }
    if (c.from == WindowState::Optimized) {
        Click(kBtnModId);
    }
    ASSERT_EQ(window_.Logic().State(), c.from);
    dialogs_.lastOpen.reset();
    dialogs_.lastSave.reset();
    dialogs_.answer = ScriptedDialogs::Cancel();
    SetFocus(Control(c.inTextBox ? kText1Id : kBtnLoadId));
    const std::string textBefore = Text();

    TypeKeys(Hwnd(), c.modifier, c.key);
    window_.RunWaitingMessages();

    EXPECT_EQ(dialogs_.lastOpen.has_value(), c.does == KeyCase::OpenDialog);
    EXPECT_EQ(dialogs_.lastSave.has_value(), c.does == KeyCase::SaveDialog);
    EXPECT_EQ(window_.Logic().State(), c.does == KeyCase::Optimizes ? WindowState::Optimized : c.from);
    if (c.does != KeyCase::Optimizes) {
        EXPECT_EQ(Text(), textBefore) << "the key typed nothing";
    }
}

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
