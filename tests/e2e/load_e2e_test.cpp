// Alt-L in the real program in a pseudo-terminal: loads that would take
// minutes or never end, stopped with a key, and the page's row 24 given
// back after the picker.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e/editor_in_terminal.h"

namespace ruzoruda::e2e {
namespace {

struct LoadStop : EditorInTerminal {};

TEST_F(LoadStop, EscEndsALoadThatWouldNotEndSoonAndTheDrawingStays) {
    // A sparse file of 20 GB (minutes of reading), and the program's own
    // page map, which reads on for hundreds of gigabytes.
    Dir.Write("HUGE.ANS", "");
    ASSERT_EQ(truncate((Dir.Path + "/HUGE.ANS").c_str(), 20LL << 30), 0);
    Session.Send("xyz");
    ASSERT_TRUE(Session.WaitForText(1, "xyz")) << Session.Term.Dump();
    for (const char* typed : {"huge.ans", "/proc/self/pagemap"}) {
        SCOPED_TRACE(typed);
        Session.Send("\x1bl");
        ASSERT_TRUE(Session.WaitForText(24, "Filename :")) << Session.Term.Dump();
        Session.Send(std::string(typed) + "\r");
        Session.Pump(300);
        Session.Send("\x1b");
        ASSERT_TRUE(Session.WaitForText(24, "stopped: the page is as it was", 3000)) << Session.Term.Dump();
        EXPECT_EQ(Session.Term.RowText(1), "xyz");
        // The Esc was the stop, not the quit question; the message stays
        // until the next key, which moves the cursor as usual.
        Session.Pump(700);
        EXPECT_NE(Session.Term.RowText(24).find("stopped"), std::string::npos);
        Session.Send("\x1b[D");
        ASSERT_TRUE(CursorAt(1, 3)) << Session.Term.Dump();
        EXPECT_EQ(Session.Term.RowText(24), "");
        Session.Send("\x1b[C");
        ASSERT_TRUE(CursorAt(1, 4)) << Session.Term.Dump();
    }
    Session.Send("\x1bx");
    ASSERT_TRUE(Session.WaitForText(24, "Screen has been changed")) << Session.Term.Dump();
    Session.Send("y");
    EXPECT_EQ(Session.WaitForExit(), 0);
}

// Esc in the picker: row 24 is the page's again, in the page's colours to
// the last blank (not the blanks of the prompt that stood there before).
TEST_F(LoadStop, EscInThePickerGivesRow24BackInThePagesColours) {
    Session.Send("abc");
    ASSERT_TRUE(Session.WaitForText(1, "abc")) << Session.Term.Dump();
    Session.Send("\x1bl\r");
    ASSERT_TRUE(Session.WaitForText(25, "Select the file to load")) << Session.Term.Dump();
    Session.Send("\x1b");
    ASSERT_TRUE(Session.WaitForText(25, "Color:15")) << Session.Term.Dump();
    Session.Pump(200);
    const uint32_t white = Session.Term.Cell(1, 1).Fg;  // "a" in colour 15
    for (int column = 1; column <= 79; ++column) {
        CellView cell = Session.Term.Cell(24, column);
        EXPECT_EQ(cell.Glyph, U' ') << column;
        EXPECT_EQ(cell.Fg, white) << column;
        EXPECT_EQ(cell.Bg, 0u) << column;
    }
}

}  // namespace
}  // namespace ruzoruda::e2e
