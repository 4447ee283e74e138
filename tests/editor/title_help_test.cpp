// The title screen at start-up and the Alt-H help window.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/canvas.h"
#include "editor/dialogs_support.h"
#include "editor/editor_session.h"
#include "editor/title_help.h"
#include "toolkit/pages.h"
#include "toolkit/windows.h"

namespace ruzoruda::testing {
namespace {

const std::string Credits = "Rovuvazovid and Rezivavur presents:";

// Counts only log entries equal to the whole string, so "pause 50" doesn't also count a longer
// entry such as "pause 500".
int Count(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// These five codes are the full block and the four half blocks of code page 437, the shapes the
// logo is drawn with.
bool IsBlockChar(uint8_t ch) { return ch == 0xDB || ch == 0xDC || ch == 0xDD || ch == 0xDE || ch == 0xDF; }

TEST(TitleScreen, WithoutAKeyShowsWallpaperLogoAndSubtitle) {
    ScriptedHost host;
    host.Wait(3000);  // no key yet: the run stops on the title's wait
    ASSERT_TRUE(RunProgram(host).ScriptRanOut);
    // The two pause lengths tell the phases of the title apart: 25 short pauses for the slide-in,
    // then one long pause that is logged only when no key cut the title short.
    EXPECT_EQ(Count(host.ToneLog, "pause 50"), 25);
    EXPECT_EQ(Count(host.ToneLog, "pause 300"), 1);
    EXPECT_EQ(PageSlot[1], nullptr);

    // Wallpaper rows the logo and the subtitle leave alone.
    EXPECT_EQ(ScreenText(1, 1, 3), "ts:");
    // ScreenText takes the row first and then an inclusive column range, while ScreenAttr takes
    // the column first. Here columns 4 to 41 are 38 characters: two spaces, the 35 of Credits and
    // one more space.
    EXPECT_EQ(ScreenText(1, 4, 41), "  " + Credits + " ");
    EXPECT_EQ(ScreenText(1, 78, 80), " Ro");
    EXPECT_EQ(ScreenAttr(1, 1), 0x13);
    EXPECT_EQ(ScreenAttr(4, 1), 0x19);
    EXPECT_EQ(ScreenAttr(41, 1), 0x13);
    EXPECT_EQ(ScreenAttr(80, 1), 0x19);
    EXPECT_EQ(ScreenText(3, 80, 80), " ");
    // The row begins in the middle of a credit: 35 characters less the first 8 leave 27, for
    // columns 1 to 27. The next copy starts in column 28, which is column 4 of row 1 moved right
    // by 24 rows.
    EXPECT_EQ(ScreenText(25, 1, 27), Credits.substr(8));
    EXPECT_EQ(ScreenText(25, 28, 64), "  " + Credits);
    EXPECT_EQ(ScreenText(25, 65, 80), "  " + Credits.substr(0, 14));
    EXPECT_EQ(ScreenAttr(65, 25), 0x13);
    // The rows left out belong to the logo (7 to 15) and the subtitle box (19 to 21). The mask
    // drops the text colour, since the credits alternate between two of them on the same blue
    // background.
    for (int y : {1, 2, 3, 4, 5, 6, 16, 17, 18, 22, 23, 24, 25})
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(ScreenAttr(x, y) & 0xF0, 0x10) << x << "," << y;

    // The logo: block characters in light red on blue, only in its area,
    // with the wallpaper showing between the strokes.
    int blocks = 0, wallpaper = 0;
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            uint8_t ch = ScreenCells[y - 1][x - 1].Char;
            // The box is excluded first, so that a block character inside it is not taken for a
            // stray piece of the logo.
            bool in_box = y >= 19 && y <= 21 && x >= 21 && x <= 62;
            if (IsBlockChar(ch) && !in_box) {
                ++blocks;
                EXPECT_TRUE(y >= 7 && y <= 15 && x >= 10 && x <= 75) << x << "," << y;
                EXPECT_EQ(ScreenAttr(x, y), 0x1C);
            } else if (y >= 7 && y <= 15 && !in_box) {
                ++wallpaper;
            }
        }
    // Lower bounds rather than exact counts: the logo area has 66 x 9 = 594 cells, and its strokes
    // may be redrawn without changing this test.
    EXPECT_GT(blocks, 150);
    EXPECT_GT(wallpaper, 100);

    // The subtitle box, yellow on red.
    EXPECT_EQ(ScreenText(20, 23, 60), "BBS ASCII / ANSI / AVATAR SCREEN MAKER");
    EXPECT_EQ(ScreenAttr(23, 20), 0x4E);
    // Cell indexes start at 0, so [18][20] is column 21 of row 19, the upper left corner, and
    // [20][61] is column 62 of row 21, the lower right one. They are the limits used for in_box
    // above.
    EXPECT_EQ(ScreenCells[18][20].Char, 0xDA);
    EXPECT_EQ(ScreenCells[20][61].Char, 0xD9);
}

TEST(TitleScreen, AnEarlyKeySkipsLogoAndSubtitle) {
    ScriptedHost host;
    host.Key('x');  // waiting before the slide-in ends
    RunProgram(host);
    // The waiting key does not shorten the slide-in: all 25 pauses still happen, and only what
    // follows them is skipped.
    EXPECT_EQ(Count(host.ToneLog, "pause 50"), 25);
    EXPECT_EQ(Count(host.ToneLog, "pause 300"), 0);
    EXPECT_EQ(WindowDepth, 0);
    // The key only ended the title.
    EXPECT_EQ(PageText(1), std::string(79, ' '));
    EXPECT_FALSE(ScreenChanged);
    EXPECT_EQ(ScreenText(25, 9, 16), "Color:15");
}

TEST(TitleScreen, ALateKeyEndsTheFullTitleAndClearsEverything) {
    struct Case {
        const char* name;
        bool extended;
    };
    for (const Case& c : {Case{"plain key", false}, Case{"extended key", true}}) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        host.Wait(3000);
        // An extended key arrives as two codes, a zero and then the scan code. The title has to
        // take both, or the second would reach the editor as typing.
        if (c.extended)
            host.Extended(Scan::Up);  // its scan code would type an H
        else
            host.Key('x');
        RunProgram(host);
        EXPECT_EQ(Count(host.ToneLog, "pause 300"), 1);
        EXPECT_EQ(WindowDepth, 0);
        EXPECT_EQ(PageSlot[1], nullptr);
        EXPECT_EQ(PageText(1), std::string(79, ' '));
        // Row 24 holds the welcome message now.
        for (int y = 1; y <= 23; ++y) ASSERT_EQ(ScreenText(y, 1, 79), std::string(79, ' ')) << y;
        EXPECT_EQ(ScreenText(25, 1, 8), "( 1, 1) ");
        EXPECT_FALSE(ScreenChanged);
        EXPECT_EQ(CursorTopLine, 6);  // the overtype cursor
    }
}

TEST(TitleScreen, WallpaperCoversEveryCellOfAPage) {
    EditorSession s;
    s.Run();
    // Zeroed cells have attribute 0, which is neither wallpaper colour, so a cell that the drawing
    // misses fails the check below.
    for (auto& row : ScreenCells)
        for (auto& cell : row) cell = Cell{0, 0};
    DrawTitleWallpaper();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            const Cell& cell = ScreenCells[y - 1][x - 1];
            ASSERT_TRUE(cell.Attr == 0x13 || cell.Attr == 0x19) << x << "," << y;
            // Row by row the text moves one column right.
            if (y > 1 && x > 1) {
                // Comparing with the upper left neighbour proves the shift without knowing the
                // text; row 1 and column 1 have no such neighbour and are left out by the
                // condition.
                ASSERT_EQ(cell.Char, ScreenCells[y - 2][x - 2].Char) << x << "," << y;
            }
        }
}

TEST(HelpWindow, ShowsTheCommandsAndRestoresTheScreen) {
    EditorSession s;
    s.Script().Keys("some text");
    s.Run();
    s.Script().Extended(Scan::AltH);
    s.Continue();  // stops with the help open
    EXPECT_EQ(ScreenText(4, 32, 48), "\xB4 Ruzoruda Help \xC3");
    const char* lines[] = {
        "Alt-A : Change text color attributes",
        "Alt-B : Insert Bbs control code",
        "Alt-C : Clear current screen",
        "Alt-H : This help",
        "Alt-I : Insert line",
        "Alt-J : Shell to Dos",
        "Alt-L : Load a screen",
        "Alt-S : Save current screen",
        "Alt-U : Undelete line (from buffer)",
        "Alt-X : Exit to dos",
        "Alt-Y : Delete current line (into buffer)",
        "Ctrl-Z: Undo the last change",
        "Ctrl-Y: Redo the change undone",
        "Alt-M : Mark block (C, X, Del, F1-F10, R)",
        "Alt-P : Paste block (from block buffer)",
        "Alt-G : Page size (24-9999 rows, 79-80 cols)",
    };
    for (int i = 0; i < 16; ++i) {
        std::string line = lines[i];
        // The last column is inclusive, hence 13 + size: "Alt-H : This help" has 17 characters and
        // fills columns 14 to 30.
        EXPECT_EQ(ScreenText(6 + i, 14, 13 + static_cast<int>(line.size())), line);
        EXPECT_EQ(ScreenAttr(14, 6 + i), 0x1B);
    }
    EXPECT_EQ(ScreenText(5, 11, 69), std::string(59, ' '));
}

// PgDn and PgUp turn the help's pages; every key of the editor is on one.
TEST(HelpWindow, ThePagesNameEveryKey) {
    std::string shown;
    for (int page = 1; page <= 3; ++page) {
        // A new session for each page makes the help open on page 1 again, so page - 1 presses of
        // PgDn reach the wanted page.
        EditorSession s;
        s.Script().Extended(Scan::AltH);
        for (int turn = 1; turn < page; ++turn) s.Script().Extended(Scan::PgDn);
        s.Run();  // stops with the help open
        // The line break keeps a key name from being found across the end of one row and the start
        // of the next. Row 22 is not collected, so the PgDn or PgUp hint there cannot stand in for
        // an entry in the list.
        for (int row = 6; row <= 21; ++row) shown += ScreenText(row, 14, 68) + "\n";
        EXPECT_NE(ScreenText(22, 11, 69).find(page < 3 ? "PgDn" : "PgUp"), std::string::npos) << page;
    }
    for (const char* key : {"Alt-A",  "Alt-B",      "Alt-C",       "Alt-D",        "Alt-E",  "Alt-H",       "Alt-I",
                            "Alt-J",  "Alt-L",      "Alt-M",       "Alt-N",        "Alt-P",  "Alt-S",       "Alt-T",
                            "Alt-U",  "Alt-X",      "Alt-Y",       "Alt-1..Alt-0", "Alt-F1", "F1-F10",      "Ctrl-Z",
                            "Ctrl-Y", "Ins",        "Del",         "Esc",          "Tab",    "Enter",       "Bksp",
                            "Home",   "PgUp",       "Cursor keys", "Ctrl-Home",    "Alt-G",  "H flip",      "V flip",
                            "Space",  "Left click", "Left drag",   "Right click",  "wheel",  "Shift+mouse", "Alt-V"})
        EXPECT_NE(shown.find(key), std::string::npos) << key;
    // PgUp goes back.
    EditorSession s;
    // Pages 1, 2, 3 and back to 2, whose first line is the one for Alt-T.
    s.Script().Extended(Scan::AltH).Extended(Scan::PgDn).Extended(Scan::PgDn).Extended(Scan::PgUp);
    s.Run();
    EXPECT_EQ(ScreenText(6, 14, 20), "Alt-T :");
}

TEST(HelpWindow, AnyKeyClosesItWithTheScreenAsBefore) {
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended key" : "plain key");
        EditorSession s;
        s.Script().Keys("some text");
        s.Run();
        // Taken before Alt-H is queued, so it holds the screen that closing the window must bring
        // back.
        ScreenSnapshot before = ScreenSnapshot::Take();
        s.Script().Extended(Scan::AltH);
        if (extended)
            s.Script().Extended(Scan::Down);
        else
            s.Script().Key('q');
        s.Continue();
        EXPECT_TRUE(ScreenIsAsIn(before));
        // The blank after the text shows that q was not typed, and the unchanged row below shows
        // that Down did not move the cursor. The key that closes the help goes no further.
        EXPECT_EQ(PageText(1).substr(0, 10), "some text ");
        EXPECT_EQ(CursorRow, 1);
        EXPECT_EQ(CursorColumn, 10);
    }
}

}  // namespace
}  // namespace ruzoruda::testing
