// The dialog functions without a toolkit: the structure they build, the flag
// and filter computations, and how they hand the answer back.
#include "dialogs/file_dialog.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_filter.h"
#include "tests/support/scripted_dialogs.h"

namespace vk {
namespace {

using test::BufferText;
using test::ScriptedDialogs;
using namespace std::string_literals;

const std::string kTrackFilter = "Varkosia Tracks (*.vktrack)|*.vktrack";

// Shows the open dialog with the window's arguments, the given caller flags
// and file name; returns the dialog's result.
bool OpenAsWindowDoes(ScriptedDialogs& dialogs, std::string& fileName, std::int32_t& flags, std::int32_t owner = 7) {
    std::string title;
    bool readOnly = false;
    std::int32_t filterIndex = 1;
    // The first true asks that the file exist (0x1000) and the second hides the read-only box
    // (0x0004), so callers that pass flags 0 should see 0x1004 in the structure.
    return ShowOpenDialog(dialogs, fileName, title, true, readOnly, true, kTrackFilter, filterIndex, std::nullopt,
                          "Load Track...", "vktrack", owner, flags);
}

TEST(FileDialog, OpenDialogStructureCarriesTheCallersArguments) {
    ScriptedDialogs dialogs;
    std::string fileName = "/tracks/park.vktrack";
    std::int32_t flags = 0;
    OpenAsWindowDoes(dialogs, fileName, flags);

    ASSERT_TRUE(dialogs.lastOpen);
    const OpenFileName& ofn = *dialogs.lastOpen;
    // The size is a literal, not a sizeof, because OpenFileName holds C++ strings here and its own
    // size would differ from the one the structure has to announce.
    EXPECT_EQ(ofn.lStructSize, 76u);
    EXPECT_EQ(ofn.hwndOwner, 7);
    // The s suffix keeps the zeros inside the literal; as a plain C string the expected value
    // would end after the description. Each bar turns into a zero, and one more zero closes the
    // list.
    EXPECT_EQ(ofn.lpstrFilter, "Varkosia Tracks (*.vktrack)\0*.vktrack\0\0"s);
    EXPECT_EQ(ofn.nFilterIndex, 1);
    EXPECT_EQ(BufferText(ofn.lpstrFile), "/tracks/park.vktrack");
    // The path has 20 characters, at positions 0 to 19, so everything from position 20 on must be
    // zero, not just the one byte that ends the name.
    EXPECT_TRUE(std::all_of(ofn.lpstrFile.begin() + 20, ofn.lpstrFile.end(), [](char c) { return c == 0; }));
    EXPECT_EQ(ofn.nMaxFile, 260u);
    EXPECT_EQ(BufferText(ofn.lpstrFileTitle), "");
    EXPECT_EQ(ofn.nMaxFileTitle, 260u);
    EXPECT_FALSE(ofn.lpstrInitialDir);
    EXPECT_EQ(ofn.lpstrTitle, "Load Track...");
    EXPECT_EQ(ofn.Flags, 0x1004);
    EXPECT_EQ(ofn.lpstrDefExt, "vktrack");
    EXPECT_EQ(ofn.lpfnHook, nullptr);
}

TEST(FileDialog, SaveDialogStructureHasNoOwnerForMinusOne) {
    ScriptedDialogs dialogs;
    std::string fileName;
    std::string title;
    std::int32_t filterIndex = 1;
    std::int32_t flags = 0;
    ShowSaveDialog(dialogs, fileName, title, true, kTrackFilter, filterIndex, "/tmp"s, "Save Track As...", "vktrack",
                   -1, flags);

    ASSERT_TRUE(dialogs.lastSave);
    // An owner of -1 means no owner window and reaches the structure as handle 0, while the open
    // test's 7 passes through unchanged.
    EXPECT_EQ(dialogs.lastSave->hwndOwner, 0);
    // 0x0002 asks before overwriting, as the true argument requests. 0x0004 hides the read-only
    // box, which the save dialog sets by itself: ShowSaveDialog has no parameter for it.
    EXPECT_EQ(dialogs.lastSave->Flags, 0x0006);
    EXPECT_EQ(dialogs.lastSave->lpstrTitle, "Save Track As...");
    EXPECT_EQ(dialogs.lastSave->lpstrInitialDir, "/tmp");
    EXPECT_EQ(BufferText(dialogs.lastSave->lpstrFile), "");
}

TEST(FileDialog, OverlongFileNameStillLeavesAClosingZero) {
    ScriptedDialogs dialogs;
    std::string fileName(300, 'a');
    std::int32_t flags = 0;
    OpenAsWindowDoes(dialogs, fileName, flags);
    // The buffer holds 260 characters and the last one is kept for the closing zero, so 259 of the
    // 300 survive. The name is cut silently; the call is still made.
    EXPECT_EQ(BufferText(dialogs.lastOpen->lpstrFile), std::string(259, 'a'));
}

// One row of the filter test. The converted text is compared with its embedded zeros, so it needs
// the s suffix; pairs lists what DialogFilterPairs should read back from it.
struct FilterCase {
    const char* name;
    std::string filter;
    std::string converted;
    std::vector<std::pair<std::string, std::string>> pairs;
};

class FilterConversion : public testing::TestWithParam<FilterCase> {};

// Checks both halves of the filter's journey: ShowOpenDialog writes the zero-separated text, and
// DialogFilterPairs splits such text again.
TEST_P(FilterConversion, BecomesZeroSeparatedPairs) {
    const FilterCase& c = GetParam();
    ScriptedDialogs dialogs;
    std::string fileName;
    std::string title;
    bool readOnly = false;
    std::int32_t filterIndex = 1;
    std::int32_t flags = 0;
    ShowOpenDialog(dialogs, fileName, title, true, readOnly, true, c.filter, filterIndex, std::nullopt, "t", "vktrack",
                   -1, flags);
    EXPECT_EQ(dialogs.lastOpen->lpstrFilter, c.converted);

    std::vector<std::pair<std::string, std::string>> pairs;
    // Parses the expected text, not the recorded one, so a wrong conversion above does not also
    // fail this half.
    for (const auto& pair : DialogFilterPairs(c.converted)) {
        pairs.emplace_back(pair.description, pair.pattern);
    }
    EXPECT_EQ(pairs, c.pairs);
}

// In the last row the colon yields three parts. The first two form a pair, and the leftover
// "*.vktrack" has no partner and is dropped. The closing function turns each row's name into part
// of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Filters, FilterConversion,
                         testing::Values(FilterCase{"OnePair",
                                                    kTrackFilter,
                                                    "Varkosia Tracks (*.vktrack)\0*.vktrack\0\0"s,
                                                    {{"Varkosia Tracks (*.vktrack)", "*.vktrack"}}},
                                         FilterCase{"TwoPairs",
                                                    "Tracks|*.vktrack|All files|*.*",
                                                    "Tracks\0*.vktrack\0All files\0*.*\0\0"s,
                                                    {{"Tracks", "*.vktrack"}, {"All files", "*.*"}}},
                                         // The colon splits the description, so the parts pair up shifted.
                                         FilterCase{"ColonInDescription",
                                                    "Tracks: Varkosia|*.vktrack",
                                                    "Tracks\0 Varkosia\0*.vktrack\0\0"s,
                                                    {{"Tracks", " Varkosia"}}}),
                         [](const testing::TestParamInfo<FilterCase>& row) { return row.param.name; });

// The two read-only members influence the open dialog alone, which is why a row needs separate
// results for open and save.
struct FlagCase {
    std::int32_t callerFlags;
    bool first;  // open: FileMustExist; save: OverwritePrompt
    bool readOnly;
    bool hideReadOnly;
    std::int32_t openFlags;
    std::int32_t saveFlags;
};

// Bits 0x0020 and 0x0040 are removed from the caller's flags and the others kept before the
// requested ones are added. For example, 0x0220 becomes 0x0200; opening with readOnly set adds
// 0x0001 and gives 0x0201, while saving adds 0x0004 and gives 0x0204.
TEST(FileDialog, FlagsDropHookAndTemplateAndAddTheRequestedOnes) {
    const FlagCase cases[] = {
        {0x0000, true, false, true, 0x1004, 0x0006},   {0x0060, true, false, true, 0x1004, 0x0006},
        {0x007F, false, false, false, 0x001F, 0x001F}, {0x0220, false, true, false, 0x0201, 0x0204},
        {0x1000, true, true, true, 0x1005, 0x1006},    {0x0000, true, false, false, 0x1000, 0x0006},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "caller flags 0x" << std::hex << c.callerFlags);
        ScriptedDialogs dialogs;
        std::string fileName;
        std::string title;
        // A copy, since ShowOpenDialog takes readOnly by reference and may change it, while the
        // row is const.
        bool readOnly = c.readOnly;
        std::int32_t filterIndex = 1;
        std::int32_t flags = c.callerFlags;
        ShowOpenDialog(dialogs, fileName, title, c.first, readOnly, c.hideReadOnly, kTrackFilter, filterIndex,
                       std::nullopt, "t", "vktrack", -1, flags);
        EXPECT_EQ(dialogs.lastOpen->Flags, c.openFlags);

        // The open call writes its resulting flags back, so the save call must start again from
        // the row's value.
        flags = c.callerFlags;
        ShowSaveDialog(dialogs, fileName, title, c.first, kTrackFilter, filterIndex, std::nullopt, "t", "vktrack", -1,
                       flags);
        EXPECT_EQ(dialogs.lastSave->Flags, c.saveFlags);
    }
}

TEST(FileDialog, ConfirmedOpenHandsBackNameFlagsAndReadOnly) {
    // Bit 0x0001 of the returned flags is the ticked box: 0x1005 carries it and turns false into
    // true, whereas 0x1004 lacks it and leaves readOnly as it was.
    struct Case {
        bool readOnlyIn;
        std::int32_t flagsBack;
        bool readOnlyOut;
    };
    // The box ticked sets ReadOnly; unticked never clears it.
    for (const Case& c : {Case{false, 0x1005, true}, Case{true, 0x1004, true}, Case{false, 0x1004, false}}) {
        ScriptedDialogs dialogs;
        // Plays a user who confirms. The names go into the structure's buffers, and the flags and
        // filter index are replaced with values that differ from those sent, so the checks below
        // can only pass if the answer is copied back.
        dialogs.answer = [&](OpenFileName& ofn) {
            ScriptedDialogs::Write(ofn.lpstrFile, "/tracks/park.vktrack");
            ScriptedDialogs::Write(ofn.lpstrFileTitle, "park.vktrack");
            ofn.Flags = c.flagsBack;
            ofn.nFilterIndex = 2;
            return 1;
        };
        std::string fileName = "old.vktrack";
        std::string title = "old";
        bool readOnly = c.readOnlyIn;
        std::int32_t filterIndex = 1;
        std::int32_t flags = 0;
        EXPECT_TRUE(ShowOpenDialog(dialogs, fileName, title, true, readOnly, false, kTrackFilter, filterIndex,
                                   std::nullopt, "t", "vktrack", -1, flags));
        EXPECT_EQ(fileName, "/tracks/park.vktrack");
        EXPECT_EQ(title, "park.vktrack");
        EXPECT_EQ(flags, c.flagsBack);
        EXPECT_EQ(filterIndex, 2);
        EXPECT_EQ(readOnly, c.readOnlyOut);
    }
}

TEST(FileDialog, CancelEmptiesNamesAndFlagsInBothDialogs) {
    // Any answer but 1 counts as cancelled.
    for (const std::int32_t answer : {0, 2, -1}) {
        ScriptedDialogs dialogs;
        // Writes a name before cancelling, to show that text left in the buffer is not handed to
        // the caller.
        dialogs.answer = [answer](OpenFileName& ofn) {
            ScriptedDialogs::Write(ofn.lpstrFile, "/ignored.vktrack");
            return answer;
        };
        std::string fileName = "/tracks/park.vktrack";
        std::string title = "park.vktrack";
        bool readOnly = false;
        std::int32_t filterIndex = 1;
        // Starts from nonzero flags so that the reset to 0 can be seen.
        std::int32_t flags = 0x200;
        EXPECT_FALSE(ShowOpenDialog(dialogs, fileName, title, true, readOnly, true, kTrackFilter, filterIndex,
                                    std::nullopt, "t", "vktrack", -1, flags));
        EXPECT_EQ(fileName, "");
        EXPECT_EQ(title, "");
        EXPECT_EQ(flags, 0);

        // The cancelled open call has just emptied these three, so they are filled again;
        // otherwise the save checks would pass without the save dialog clearing anything.
        fileName = "/tracks/park.vktrack";
        title = "park.vktrack";
        flags = 0x200;
        EXPECT_FALSE(ShowSaveDialog(dialogs, fileName, title, true, kTrackFilter, filterIndex, std::nullopt, "t",
                                    "vktrack", -1, flags));
        EXPECT_EQ(fileName, "");
        EXPECT_EQ(title, "");
        EXPECT_EQ(flags, 0);
    }
}

}  // namespace
}  // namespace vk
