// What a caller sees, in a real terminal: --play leaves the converter's
// page on the screen and gives the terminal back; a key stops it; Alt-V
// puts everything back as it was; SyncTERM is sent the music; terminals
// with 24-bit colour get it without COLORTERM; the title marks unsaved
// changes. No test here times anything: the pacing is checked on the
// scripted host's clock (tests/screenfiles/paced_play_test.cpp) and timed
// by hand (docs/terminal.md).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/terminal_session.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_output.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

using ruzoruda::testing::ScratchDirectory;

// The converter's page of a file: its size and its planes, from its JSON.
struct ConvertedPage {
    int Rows = 0, Columns = 0;
    std::vector<int> Chars, Attrs;
};

bool ReadConvertedPage(const std::string& json, ConvertedPage& page) {
    size_t size_at = json.find("\"rows\": ");
    if (size_at == std::string::npos ||
        std::sscanf(json.c_str() + size_at, "\"rows\": %d, \"columns\": %d", &page.Rows, &page.Columns) != 2)
        return false;
    size_t at = 0;
    for (auto* plane : {&page.Chars, &page.Attrs})
        for (int i = 0; i < page.Rows * page.Columns; ++i) {
            at = json.find_first_of("0123456789", at);
            if (at == std::string::npos || at > size_at) return false;
            size_t end = json.find_first_not_of("0123456789", at);
            plane->push_back(std::stoi(json.substr(at, end - at)));
            at = end;
        }
    return true;
}

// The cells of the page that differ on the terminal (24-bit colour): none
// when it shows the page.
int CellsUnlike(const VirtualTerminal& term, const ConvertedPage& page, std::string* first = nullptr) {
    int wrong = 0;
    for (int r = 0; r < page.Rows; ++r)
        for (int c = 0; c < std::min(page.Columns, 79); ++c) {
            CellView cell = term.Cell(r + 1, c + 1);
            uint8_t ch = static_cast<uint8_t>(page.Chars[static_cast<size_t>(r * page.Columns + c)]);
            int attr = page.Attrs[static_cast<size_t>(r * page.Columns + c)];
            bool ok = cell.Glyph == Cp437CodePoint(ch) && cell.Bg == VgaColor((attr >> 4) & 7);
            if (!BlankGlyph(ch)) ok = ok && cell.Fg == VgaColor(attr & 15);
            if (!ok && wrong++ == 0 && first)
                *first = "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
        }
    return wrong;
}

TEST(CallerView, PlayLeavesTheConvertersPageAndGivesTheTerminalBack) {
    std::vector<std::string> files = ruzoruda::testing::FixtureScreens();
    for (const std::string& file : ruzoruda::testing::CorpusFiles()) files.push_back(file);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ConvertedPage page;
        ASSERT_TRUE(ReadConvertedPage(ConverterOutput("--to json '" + file + "'"), page));
        // A page taller than the screen has rows the screen scrolled away.
        if (page.Rows > 24) continue;
        TerminalSession session;
        // Fast enough to keep the test short, paced all the same.
        session.Arguments = {"--play", file, "--baud=115200"};
        ASSERT_TRUE(session.Start());
        std::string where;
        EXPECT_TRUE(session.WaitFor([&] { return CellsUnlike(session.Term, page) == 0; }, 8000))
            << CellsUnlike(session.Term, page, &where) << " cells differ, the first at " << where << "\n"
            << session.Term.Dump();
        session.Pump(100);
        EXPECT_FALSE(session.Exited) << "it waits for a key at the end";
        session.Send("q");
        int status = session.WaitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_FALSE(session.Term.AltScreen);
        EXPECT_EQ(session.Term.RowText(1), "") << "nothing of the picture is left in the user's screen";
    }
}

TEST(CallerView, AKeyStopsThePlay) {
    ScratchDirectory dir;
    std::string picture;
    for (int i = 0; i < 200; ++i) picture += "\x1b[1;33mline " + std::to_string(i) + "\r\n";
    dir.Write("LONG.ANS", picture);  // some 4 KB: two minutes at 300 baud
    TerminalSession session;
    session.Arguments = {"--play", "--baud", "300", "LONG.ANS"};
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitForText(1, "line 0")) << session.Term.Dump();
    session.Send(" ");
    int status = session.WaitForExit(3000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(session.Term.AltScreen);
}

TEST(CallerView, SynctermIsSentTheMusicAsItStands) {
    ScratchDirectory dir;
    const std::string tune = "\x1b[MT180L8CDEFG\x0e";
    dir.Write("TUNE.ANS", "Hear this" + tune + "\r\nand this\x1b[MBL16GFEDC\x03");
    for (bool play : {false, true}) {
        SCOPED_TRACE(play ? "--play" : "a load");
        TerminalSession session;
        session.BeforeExec = [] {
            setenv("TERM", "syncterm", 1);
            unsetenv("COLORTERM");
        };
        session.Arguments =
            play ? std::vector<std::string>{"--play", "TUNE.ANS"} : std::vector<std::string>{"TUNE.ANS"};
        ASSERT_TRUE(session.Start());
        if (!play) session.Send("\x0c");  // past the title screen (Ctrl-L, which the editor ignores)
        ASSERT_TRUE(session.WaitFor([&] { return session.Output.find("\x1b[MBL16GFEDC\x03") != std::string::npos; }))
            << "the second tune never came";
        const std::string& out = session.Output;
        EXPECT_NE(out.find(tune), std::string::npos);
        // SyncTERM is asked to play ESC [ M as music before the first tune.
        EXPECT_LT(out.find("\x1b[=2M"), out.find(tune));
        session.Signal(SIGTERM);
        session.WaitForExit();
    }
}

// The VGA palette in 24-bit colour: light grey, the status line's colours.
bool DrawsInTrueColour(const std::string& out) {
    return out.find("38;2;170;170;170") != std::string::npos || out.find("48;2;0;0;170") != std::string::npos ||
           out.find("38;2;255;255;85") != std::string::npos;
}

TEST(CallerView, TrueColourWithoutColorterm) {
    struct Case {
        const char* Name;
        const char* Term;
        bool Answers;  // the terminal answers its queries
        bool TrueColour;
    } cases[] = {
        {"kitty by its name", "xterm-kitty", false, true},
        {"an xterm that says it has RGB", "xterm-256color", true, true},
        {"an xterm that says nothing", "xterm-256color", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TerminalSession session;
        if (!c.Answers) session.Term.Reply = nullptr;
        session.BeforeExec = [c] {
            setenv("TERM", c.Term, 1);
            unsetenv("COLORTERM");
            for (const char* name : {"TERM_PROGRAM", "WT_SESSION", "KITTY_WINDOW_ID", "LC_TERMINAL", "TMUX"})
                unsetenv(name);
        };
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
        session.Pump(200);
        EXPECT_EQ(DrawsInTrueColour(session.Output), c.TrueColour);
        // Whatever the answer, none of it is taken for a key.
        EXPECT_NE(session.Term.RowText(24).find("Press Alt-H"), std::string::npos) << session.Term.Dump();
        session.Signal(SIGTERM);
        session.WaitForExit();
    }
}

// An answer that comes after the first frame (a slow link) still counts,
// and none of it is taken for keys: ESC P would be Alt-P and the rest text.
TEST(CallerView, ALateAnswerRepaintsInTrueColourAndTypesNothing) {
    TerminalSession session;
    std::string answers;
    session.Term.Reply = [&answers](std::string_view bytes) { answers += bytes; };
    session.BeforeExec = [] {
        unsetenv("COLORTERM");
        for (const char* name : {"TERM_PROGRAM", "WT_SESSION", "KITTY_WINDOW_ID", "LC_TERMINAL", "TMUX"})
            unsetenv(name);
    };
    ASSERT_TRUE(session.Start());
    session.Pump(600);
    ASSERT_FALSE(answers.empty()) << "the emulator did not answer";
    EXPECT_FALSE(DrawsInTrueColour(session.Output));
    size_t drawn = session.Output.size();
    session.Send(answers);
    EXPECT_TRUE(session.WaitFor([&] { return DrawsInTrueColour(session.Output.substr(drawn)); }))
        << "no repaint in 24-bit colour";
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    EXPECT_EQ(session.Term.RowText(1), "") << session.Term.Dump();
    session.Signal(SIGTERM);
    session.WaitForExit();
}

TEST(CallerView, AltVPutsPageScreenAndUnsavedMarkBack) {
    TerminalSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    EXPECT_EQ(session.Term.Title, "RUZORUDA");
    session.Send("\x1b[1;5CHi there");
    ASSERT_TRUE(session.WaitForText(1, "Hi there")) << session.Term.Dump();
    ASSERT_TRUE(session.WaitFor([&] { return session.Term.Title == "RUZORUDA *"; })) << session.Term.Title;
    session.Pump(100);
    const std::string before = session.Term.Dump();
    const int row = session.Term.CursorRow(), column = session.Term.CursorColumn();

    session.Send("\x1bv");
    ASSERT_TRUE(session.WaitForText(24, "Play at")) << session.Term.Dump();
    session.Send("4");  // 9600
    // Played on a cleared screen: the status line is gone.
    ASSERT_TRUE(session.WaitFor([&] {
        return session.Term.RowText(25).empty() && session.Term.RowText(1) == "Hi there";
    })) << session.Term.Dump();
    session.Pump(300);
    session.Send("z");
    ASSERT_TRUE(session.WaitFor([&] { return session.Term.Dump() == before; })) << session.Term.Dump();
    EXPECT_EQ(session.Term.CursorRow(), row);
    EXPECT_EQ(session.Term.CursorColumn(), column);
    EXPECT_EQ(session.Term.Title, "RUZORUDA *");
    EXPECT_EQ(session.Term.RowText(1), "Hi there") << "the key that ended it was not typed";
    session.Signal(SIGTERM);
    session.WaitForExit();
}

}  // namespace
}  // namespace ruzoruda::e2e
