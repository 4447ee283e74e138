// Rows drawn to column 80, saved by the writer: a terminal that wraps late
// (libvterm, as xterm does) shows them where the program's own interpreter,
// which wraps at once, puts them; and a page taller than the screen keeps
// every row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

TEST(FullRows, ALateWrappingTerminalShowsWhatTheInterpreterShows) {
    if (access(ConverterPath().c_str(), X_OK) != 0) GTEST_SKIP() << ConverterPath() << " is not built";
    testing::ScratchDirectory scratch;
    // Rows 1 and 3 full, 2 empty, row 4 starting with blanks; rows 5 and 6
    // full one after the other, in colour; then 30 more rows.
    std::string art = "\x1b[1;1H" + std::string(80, 'a') + "\x1b[3;1H" + std::string(80, 'b') + "\x1b[4;5Hafter";
    art += "\x1b[5;1H\x1b[1;33;44m" + std::string(80, 'c') + std::string(80, 'd') + "\x1b[0m\x1b[7;1H";
    for (int i = 7; i <= 36; ++i) art += "row " + std::to_string(i) + "\r\n";
    scratch.Write("FULL.ANS", art);
    for (const char* format : {"ans", "asc"}) {
        SCOPED_TRACE(format);
        const std::string out = scratch.Path + "/OUT." + format;
        ASSERT_EQ(ConverterOutput(std::string("--to ") + format + " FULL.ANS '" + out + "'"), "");
        // The interpreter plays the saved file back to the same page (plain
        // text keeps the characters only).
        const std::string page = ConverterOutput("--to json FULL.ANS");
        const std::string again = ConverterOutput("--to json '" + out + "'");
        ASSERT_FALSE(page.empty());
        const char* end = std::string(format) == "asc" ? "\"attrs\"" : "\"sauce\"";
        EXPECT_TRUE(page.substr(0, page.find(end)) == again.substr(0, again.find(end)));
        EXPECT_NE(page.find("\"rows\": 36, \"columns\": 80"), std::string::npos);

        // A terminal tall enough for the whole page, wrapping late.
        VirtualTerminal term(40, 80);
        std::string shown;
        for (char ch : scratch.Read(std::string("OUT.") + format)) {
            if (ch == '\x1a') break;
            shown += ch;
        }
        term.Feed(shown);
        EXPECT_EQ(term.RowText(1), std::string(80, 'a')) << term.Dump();
        EXPECT_EQ(term.RowText(2), "") << term.Dump();
        EXPECT_EQ(term.RowText(3), std::string(80, 'b')) << term.Dump();
        EXPECT_EQ(term.RowText(4), "    after") << term.Dump();
        EXPECT_EQ(term.RowText(5), std::string(80, 'c')) << term.Dump();
        EXPECT_EQ(term.RowText(6), std::string(80, 'd')) << term.Dump();
        EXPECT_EQ(term.RowText(7), "row 7") << term.Dump();
        EXPECT_EQ(term.RowText(36), "row 36") << term.Dump();
    }
}

// An 80 x 24 terminal is enough: it shows screen rows 2 to 25, the view is a
// row shorter and still reaches every row, the prompts and the status line
// are on screen.
TEST(ShortTerminal, EightyByTwentyFourShowsThePromptsTheStatusLineAndEveryRow) {
    TerminalSession session(24, 80);
    session.Arguments = {"--size", "79x30"};
    ASSERT_TRUE(session.Start());
    session.Pump(400);  // the title screen slides in
    session.Send(" ");
    ASSERT_TRUE(session.WaitForText(23, "Press Alt-H for Available Commands.", 10000)) << session.Term.Dump();
    EXPECT_NE(session.Term.RowText(24).find("79x30"), std::string::npos) << session.Term.Dump();
    session.Send("top");
    ASSERT_TRUE(session.WaitForText(1, "top")) << session.Term.Dump();
    // Ctrl-End: the last row (the column kept), on the terminal's row 23
    // above the status line.
    session.Send("\x1b[1;5F");
    session.Send("end");
    ASSERT_TRUE(session.WaitForText(23, "   end")) << session.Term.Dump();
    EXPECT_NE(session.Term.RowText(24).find("(30, 7)"), std::string::npos) << session.Term.Dump();
    // A prompt stands on the row above the status line.
    session.Send("\x1bs");
    ASSERT_TRUE(session.WaitForText(23, "Save format?")) << session.Term.Dump();
    session.Send("\x1b");
}

}  // namespace
}  // namespace ruzoruda::e2e
