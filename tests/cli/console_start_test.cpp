// A start by a double-click in Explorer: only a start without arguments, alone
// on a console of its own, explains itself and waits; what it shows.
#include "cli/console_start.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/command_line.h"

namespace vk::test {
namespace {

TEST(DoubleClickStart, OnlyNoArgumentsAloneOnOwnConsole) {
    struct Case {
        bool noArguments;
        bool aloneOnOwnConsole;
        bool doubleClick;
        const char* what;
    };
    const Case cases[] = {
        {true, true, true, "double-click in Explorer"},
        {true, false, false, "no arguments in a Command Prompt, a pipe or on Linux"},
        {false, true, false, "a track dropped onto strutwise.exe"},
        {false, false, false, "a command in a Command Prompt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartedByDoubleClick(c.noArguments, c.aloneOnOwnConsole), c.doubleClick);
    }
}

TEST(DoubleClickStart, ShowsTheHelpThenSaysWhereToRunItAndHowToClose) {
    std::ostringstream help;
    std::ostringstream err;
    const char* const argv[] = {"strutwise", "--help"};
    ASSERT_EQ(RunCommandLine(2, argv, help, err), 0);

    std::ostringstream shown;
    WriteDoubleClickHelp(shown);
    EXPECT_EQ(shown.str(), help.str() +
                               "\nThis is a command-line program: run it from a Command Prompt or PowerShell.\n"
                               "Press any key to close this window.");
}

}  // namespace
}  // namespace vk::test
