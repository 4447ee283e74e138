// The real program in a real (emulated) terminal: what the user sees, the
// keys as a terminal sends them, resizes, and the terminal left as it was.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/editor_in_terminal.h"
#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

using ruzoruda::testing::ScratchDirectory;

constexpr uint32_t Yellow = 0xFFFF55, LightRed = 0xFF5555;

struct TerminalProgram : EditorInTerminal {
    void ExpectTerminalGivenBack() {
        EXPECT_FALSE(Session.Term.AltScreen) << "still on the alternate screen";
        EXPECT_TRUE(Session.Term.CursorVisible) << "cursor left hidden";
        EXPECT_EQ(Session.Term.MouseMode, 0) << "mouse reporting left on";
    }
};

TEST_F(TerminalProgram, FirstScreenHasWelcomeStatusLineAndModes) {
    VirtualTerminal& t = Session.Term;
    EXPECT_EQ(t.RowText(24), "Press Alt-H for Available Commands.");
    EXPECT_EQ(t.Cell(24, 1).Fg, Yellow);
    EXPECT_FALSE(t.RowText(25).empty());
    EXPECT_TRUE(CursorAt(1, 1));
    EXPECT_TRUE(t.AltScreen);
    EXPECT_NE(t.MouseMode, 0) << "mouse reporting is on while the page is edited";
}

TEST_F(TerminalProgram, TypingAndTheCursorKeysInEveryForm) {
    Session.Send("Hi");
    ASSERT_TRUE(Session.WaitForText(1, "Hi")) << Session.Term.Dump();
    EXPECT_TRUE(Session.Term.RowText(24).empty()) << "welcome message not erased";
    ASSERT_TRUE(CursorAt(1, 3));

    struct Step {
        const char* Name;
        const char* Bytes;
        int Row, Column;
    } steps[] = {
        {"down (CSI)", "\x1b[B", 2, 3},          {"right (SS3)", "\x1bOC", 2, 4},
        {"home (CSI H)", "\x1b[H", 2, 1},        {"end (VT220 4~)", "\x1b[4~", 2, 79},
        {"home (VT220 1~)", "\x1b[1~", 2, 1},    {"end (SS3 F)", "\x1bOF", 2, 79},
        {"page down", "\x1b[6~", 24, 79},        {"left", "\x1b[D", 24, 78},
        {"page up", "\x1b[5~", 1, 78},           {"up at the top stays", "\x1b[A", 1, 78},
        {"tab from column 1", "\x1b[H\t", 1, 8},
    };
    for (const Step& s : steps) {
        Session.Send(s.Bytes);
        EXPECT_TRUE(CursorAt(s.Row, s.Column))
            << s.Name << ": cursor at " << Session.Term.CursorRow() << "," << Session.Term.CursorColumn();
        // Up on the top row beeps; without a sound device that is the
        // terminal's bell. A beep is left out while more keys wait, so the
        // next keys go only once it has rung.
        if (std::string(s.Name) == "up at the top stays") {
            EXPECT_TRUE(Session.WaitFor([&] { return Session.Term.Bells > 0; }, 3000));
        }
    }
    EXPECT_EQ(Session.Term.Bells, 1);
}

TEST_F(TerminalProgram, AltAndFunctionKeysReachTheirCommands) {
    VirtualTerminal& t = Session.Term;
    // Alt-F2 (xterm's CSI 1;3Q) selects character set 2 on the status line.
    Session.Send("\x1b[1;3Q");
    ASSERT_TRUE(Session.WaitForText(25, "Set:2")) << t.RowText(25);
    std::string status = t.RowText(25);
    size_t legend = status.find(" 1=");
    ASSERT_NE(legend, std::string::npos) << status;
    // F1 (SS3 P) types the set's first character, the one the legend shows.
    std::string first = status.substr(legend + 3, 3);
    Session.Send("\x1bOP");
    ASSERT_TRUE(Session.WaitFor([&] { return t.RowText(1).rfind(first, 0) == 0 && first != " "; })) << t.Dump();

    // Alt-X as Esc + x asks before quitting; "n" keeps the editor.
    Session.Send("\x1bx");
    ASSERT_TRUE(Session.WaitForText(24, "Quit anyway (y/N)")) << t.Dump();
    Session.Send("n");
    EXPECT_TRUE(Session.WaitFor([&] { return t.RowText(24).empty(); })) << t.Dump();
}

TEST_F(TerminalProgram, Utf8BoxCharacterIsPlacedAsItsCp437Byte) {
    Session.Send("\xe2\x95\x94\xe2\x95\x90");  // U+2554 U+2550: 0xC9 0xCD
    ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.Cell(1, 2).Glyph == U'\u2550'; })) << Session.Term.Dump();
    EXPECT_EQ(Session.Term.Cell(1, 1).Glyph, U'\u2554');
    EXPECT_TRUE(CursorAt(1, 3));
}

TEST_F(TerminalProgram, SmallTerminalAsksToEnlargeAndKeysWait) {
    VirtualTerminal& t = Session.Term;
    Session.Resize(20, 70);
    ASSERT_TRUE(Session.WaitForText(1, "enlarge")) << t.Dump();
    EXPECT_LE(t.RowText(1).size(), 70u) << "the request fits the width: " << t.RowText(1);
    Session.Send("Q");
    Session.Pump(300);
    EXPECT_EQ(t.RowText(1).find('Q'), std::string::npos) << "drew while too small";

    Session.Resize(25, 80);
    ASSERT_TRUE(Session.WaitForText(1, "Q")) << t.Dump();
    EXPECT_EQ(t.RowText(1), "Q");
    EXPECT_FALSE(t.RowText(25).empty()) << "status line not repainted";
    EXPECT_TRUE(CursorAt(1, 2));

    // A larger terminal keeps the screen at the top-left.
    Session.Resize(30, 100);
    Session.Send("R");
    ASSERT_TRUE(Session.WaitForText(1, "QR")) << t.Dump();
    EXPECT_FALSE(t.RowText(25).empty());
    EXPECT_TRUE(t.RowText(26).empty());
}

TEST_F(TerminalProgram, QuitGivesTheTerminalBackWithTheExitBanner) {
    Session.Send("\x1b");
    ASSERT_TRUE(Session.WaitForText(24, "Quit ?")) << Session.Term.Dump();
    Session.Send("y");
    int status = Session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectTerminalGivenBack();

    VirtualTerminal& t = Session.Term;
    int banner_row = 0;
    for (int row = 1; row <= t.Rows; ++row)
        if (t.RowText(row).find("RUZORUDA v0.07") != std::string::npos) banner_row = row;
    ASSERT_NE(banner_row, 0) << t.Dump();
    std::string banner = t.RowText(banner_row);
    EXPECT_NE(banner.find("v0.07\xc3\x9f  BBS ASCII / ANSI / AVATAR SCREEN MAKER"), std::string::npos) << banner;
    EXPECT_EQ(t.Cell(banner_row, 18).Glyph, U'R');
    EXPECT_EQ(t.Cell(banner_row, 18).Fg, LightRed);
}

TEST_F(TerminalProgram, SigtermGivesTheTerminalBackAndRescuesThePage) {
    Session.Send("x");
    ASSERT_TRUE(Session.WaitForText(1, "x"));
    Session.Signal(SIGTERM);
    int status = Session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    ExpectTerminalGivenBack();
    EXPECT_TRUE(Dir.Exists("RUZORUDA.RESCUE.ANS"));
}

TEST(TerminalProgramSignals, AHangUpWhileNoRescueCanBeWrittenStillEndsTheProgram) {
    // No file may grow at all, and the page's ANSI outgrows the write
    // buffer, so each place the rescue tries fails while it writes (as on a
    // full disk); the terminal has gone away meanwhile.
    ScratchDirectory dir;
    std::string page;
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 79; ++column)
            page += "\x1b[" + std::to_string((row + column) % 2) + ";" + std::to_string(30 + column % 8) + ";" +
                    std::to_string(40 + column / 8 % 8) + "m" + static_cast<char>('A' + column % 26);
        page += "\r\n";
    }
    dir.Write("COL.ANS", page);
    TerminalSession session;
    session.Arguments = {"COL.ANS"};
    std::string home = dir.Path;
    session.BeforeExec = [home] {
        setenv("HOME", home.c_str(), 1);
        setenv("TMPDIR", home.c_str(), 1);
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
    };
    ASSERT_TRUE(session.Start());
    session.WaitFor(
        [&] { return session.LastOutputMs != 0 && session.Term.RowText(1).find("ABCD") != std::string::npos; });
    session.Send(" ");  // past the title screen
    ASSERT_TRUE(session.WaitForText(1, "ABCD")) << session.Term.Dump();
    session.Pump(300);
    session.Send("Z");
    ASSERT_TRUE(session.WaitForText(1, "ZBCD")) << session.Term.Dump();
    close(session.Master);  // the terminal window closed
    session.Master = -1;
    int status = session.WaitForExit(10000);
    ASSERT_NE(status, -1) << "still running after the hang-up";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
    // Nothing half-written is left behind either.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.Path.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(names, std::vector<std::string>{"COL.ANS"});
}

TEST_F(TerminalProgram, KeyboardSignalsAreKeysNotSignals) {
    // Ctrl-C, Ctrl-\ and Ctrl-Z in raw mode: keys, the program runs on. The
    // first two are characters; Ctrl-Z undoes them, typed in one run.
    Session.Send("\x03");
    ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.Cell(1, 1).Glyph == U'\u2665'; })) << Session.Term.Dump();
    Session.Send("\x1c");
    Session.Pump(200);
    EXPECT_TRUE(CursorAt(1, 3));
    Session.Send("\x1a");
    Session.Pump(200);
    EXPECT_FALSE(Session.Exited);
    EXPECT_TRUE(CursorAt(1, 1));
    EXPECT_EQ(Session.Term.Cell(1, 1).Glyph, U' ');
}

}  // namespace
}  // namespace ruzoruda::e2e
