// The mouse drawing on the page of the real program behind a terminal that
// sends xterm's SGR mouse reports; what it drew survives a save and a load.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <string>

#include "e2e/editor_in_terminal.h"
#include "e2e/terminal_session.h"

namespace ruzoruda::e2e {
namespace {

std::string Press(int button, int column, int row) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) + "M";
}
std::string Drag(int button, int column, int row) { return Press(button + 32, column, row); }
std::string Release(int button, int column, int row) {
    std::string report = Press(button, column, row);
    report.back() = 'm';
    return report;
}

struct MouseDrawingInTerminal : EditorInTerminal {
    std::string Cells(int row, int from, int to) {
        std::string text;
        for (int column = from; column <= to; ++column) text += Utf8(Session.Term.Cell(row, column).Glyph);
        return text;
    }
};

TEST_F(MouseDrawingInTerminal, ADragPaintsALineAndARightClickPicksTheColour) {
    ASSERT_NE(Session.Term.MouseMode, 0);
    // Light red, then a fast drag: two reports eight cells apart.
    Session.Send(
        "\x1b"
        "a\x1b[A\x1b[A\x1b[A\r");
    Session.Send(Press(0, 3, 2) + Drag(0, 11, 2) + Release(0, 11, 2));
    ASSERT_TRUE(Session.WaitFor([&] { return Cells(2, 3, 11) == "█████████"; })) << Session.Term.Dump();
    EXPECT_EQ(Session.Term.Cell(2, 7).Fg, 0xFF5555u);
    EXPECT_EQ(Session.Term.Cell(2, 12).Glyph, U' ');
    // Back to white with the grid, then a right click on the line.
    Session.Send(
        "\x1b"
        "a\x1b[B\x1b[B\x1b[B\r");
    ASSERT_TRUE(Session.WaitForText(25, "Color:15")) << Session.Term.Dump();
    Session.Send(Press(2, 5, 2) + Release(2, 5, 2));
    EXPECT_TRUE(Session.WaitForText(25, "Color:12")) << Session.Term.Dump();
}

TEST_F(MouseDrawingInTerminal, AHalfBlockDragIsADiagonalThatASaveAndALoadKeep) {
    Session.Send(
        "\x1b"
        "d");
    ASSERT_TRUE(Session.WaitForText(25, "Half")) << Session.Term.Dump();
    Session.Send(Press(0, 10, 3) + Drag(0, 11, 4) + Drag(0, 14, 7) + Release(0, 14, 7));
    ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.Cell(7, 14).Glyph != U' '; })) << Session.Term.Dump();
    std::string shown[6];
    for (int row = 3; row <= 7; ++row) {
        shown[row - 2] = Session.Term.RowText(row);
        for (char32_t glyph : {Session.Term.Cell(row, 10 + row - 3).Glyph})
            EXPECT_TRUE(glyph == U'▀' || glyph == U'▄' || glyph == U'█') << "row " << row;
    }
    Session.Send("\x1bs");
    ASSERT_TRUE(Session.WaitForText(24, "Save format?")) << Session.Term.Dump();
    Session.Send("A");
    Session.Send("PIXELS\r");
    ASSERT_TRUE(Session.WaitForText(24, "PIXELS.ANS")) << Session.Term.Dump();
    Session.Send(
        "\x1b"
        "c");  // saved, so cleared without a question
    ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.RowText(3).empty(); })) << Session.Term.Dump();
    Session.Send("\x1bl");
    ASSERT_TRUE(Session.WaitForText(24, "Filename :")) << Session.Term.Dump();
    Session.Send("PIXELS.ANS\r");
    ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.RowText(7) == shown[5]; })) << Session.Term.Dump();
    for (int row = 3; row <= 7; ++row) EXPECT_EQ(Session.Term.RowText(row), shown[row - 2]) << "row " << row;
}

// On an 80 x 24 terminal the screen's first row is not shown: a click names
// the terminal's row, one above the screen's.
TEST(MouseDrawingOnA24RowTerminal, AClickLandsOnTheCellShown) {
    ruzoruda::testing::ScratchDirectory dir;
    TerminalSession session(24, 80);
    ASSERT_TRUE(session.Start());
    session.WaitFor([&] { return session.LastOutputMs != 0; });
    session.Pump(300);
    session.Send(" ");
    // The welcome on the screen's row 24, the terminal's 23.
    ASSERT_TRUE(session.WaitForText(23, "Press Alt-H")) << session.Term.Dump();
    session.Send(Press(0, 5, 3) + Release(0, 5, 3) + "x");
    ASSERT_TRUE(session.WaitFor([&] { return session.Term.Cell(3, 5).Glyph == U'x'; })) << session.Term.Dump();
}

// Through tmux, from the emulator's own mouse: tmux sends the program the
// reports. A drag paints an unbroken line; under iCE colours a bright
// background chosen in the grid is a bright background on the screen.
struct DrawingInTmux : ::testing::Test {
    ruzoruda::testing::ScratchDirectory Dir;
    TerminalSession Session;
    std::string Socket;

    void SetUp() override {
        if (access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed (make test installs it)";
        ASSERT_TRUE(StartInTmux(Session, Dir, Socket));
        ASSERT_TRUE(Session.WaitFor([&] { return !Session.Term.RowText(3).empty(); })) << Session.Term.Dump();
        Session.Send("x");  // past the title screen
        ASSERT_TRUE(Session.WaitForText(24, "Press Alt-H")) << Session.Term.Dump();
        ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.MouseMode != 0; })) << "tmux asked for no mouse";
    }
    void TearDown() override { StopTmux(Socket); }
};

TEST_F(DrawingInTmux, ADragPaintsAnUnbrokenLineAndIceShowsBrightBackgrounds) {
    VirtualTerminal& t = Session.Term;
    t.MouseTo(4, 6);
    t.MouseButton(1, true);
    t.MouseTo(9, 16);  // one report, five rows and ten columns away
    t.MouseButton(1, false);
    ASSERT_TRUE(Session.WaitFor([&] { return t.Cell(9, 16).Glyph == U'█'; })) << t.Dump();
    for (int column = 6; column <= 16; ++column) {
        int painted = 0;
        for (int row = 4; row <= 9; ++row) painted += t.Cell(row, column).Glyph == U'█';
        EXPECT_GE(painted, 1) << "a gap in column " << column;
    }
    // iCE colours on, background 9 (light blue) from the grid, a letter.
    Session.Send(
        "\x1b"
        "e");  // Alt-E
    Session.Send(
        "\x1b"
        "a");  // Alt-A
    Session.Pump(200);
    for (int i = 0; i < 9; ++i) Session.Send("\x1b[C");
    Session.Send("\r");
    ASSERT_TRUE(Session.WaitForText(25, "Color:159")) << t.Dump();
    Session.Send("Z");
    ASSERT_TRUE(Session.WaitFor([&] { return t.Cell(9, 16).Glyph == U'Z'; })) << t.Dump();
    const CellView cell = t.Cell(9, 16);  // the stroke left the cursor on its last cell
    EXPECT_FALSE(cell.Blink);
    EXPECT_GE(cell.Bg & 0xFF, 0xF0u) << std::hex << cell.Bg;          // a bright blue
    EXPECT_GE((cell.Bg >> 16) & 0xFF, 0x30u) << std::hex << cell.Bg;  // not the dark one (0x0000AA)

    // Saved, cleared and loaded back: the same bright background, and the
    // file's SAUCE record says iCE.
    Session.Send("\x1bs");
    ASSERT_TRUE(Session.WaitForText(24, "Save format?")) << t.Dump();
    Session.Send("A");
    Session.Send("BRIGHT\r");
    ASSERT_TRUE(Session.WaitForText(24, "BRIGHT.ANS")) << t.Dump();
    Session.Send(
        "\x1b"
        "c");
    ASSERT_TRUE(Session.WaitFor([&] { return t.Cell(9, 16).Glyph == U' '; })) << t.Dump();
    Session.Send("\x1bl");
    ASSERT_TRUE(Session.WaitForText(24, "Filename :")) << t.Dump();
    Session.Send("BRIGHT.ANS\r");
    ASSERT_TRUE(Session.WaitFor([&] { return t.Cell(9, 16).Glyph == U'Z'; })) << t.Dump();
    EXPECT_EQ(t.Cell(9, 16).Bg, cell.Bg);
    EXPECT_FALSE(t.Cell(9, 16).Blink);
    const std::string saved = Dir.Read("BRIGHT.ANS");
    ASSERT_GE(saved.size(), 128u);
    EXPECT_EQ(saved.substr(saved.size() - 128, 5), "SAUCE");
    EXPECT_EQ(saved[saved.size() - 128 + 105] & 1, 1) << "the iCE flag";
}

}  // namespace
}  // namespace ruzoruda::e2e
