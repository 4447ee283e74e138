// Drawing as artists draw today: the mouse (the terminal's reports of the
// cell under the pointer), the half-block brush, iCE colours, block flips
// with mirrored characters, the see-through paste, Alt-1 to Alt-0 and the
// SAUCE fields; page and screen agree after each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "editor/blocks.h"
#include "editor/canvas.h"
#include "editor/commands/size.h"
#include "editor/editor_session.h"
#include "editor/half_blocks.h"
#include "editor/ice_colors.h"
#include "editor/mirror.h"
#include "editor/status_line.h"
#include "platform/mouse_driver.h"
#include "platform/pc_keys.h"
#include "screenfiles/sauce.h"

namespace ruzoruda::testing {
namespace {

constexpr uint8_t FullBlock = 0xDB, UpperHalf = 0xDF, LowerHalf = 0xDC;

// An editing session on a machine with a mouse.
struct DrawingSession : EditorSession {
    // Hides the inherited Run to start the program with its third argument true, the one that
    // gives it a mouse; the outcome is stored in Result as well as returned.
    ProgramRun& Run() {
        Result = RunProgram(Host, DefaultPoolSize, true);
        return Result;
    }
    // A left-button drag through the cells given, pressed at the first and
    // released at the last; only those reports, however far apart.
    DrawingSession& Drag(std::initializer_list<std::pair<int, int>> cells) {
        // The press takes the first cell, MouseAt each later one, and the release repeats the
        // last. One cell gives a press and a release with no move between them, a click. The list
        // must not be empty, since its first cell is read at once.
        auto at = cells.begin();
        Host.MouseReport(MouseAction::Press, MouseButtons::Left, at->first, at->second);
        for (++at; at != cells.end(); ++at) Host.MouseAt(at->first, at->second);
        Host.MouseReport(MouseAction::Release, MouseButtons::Left, (cells.end() - 1)->first, (cells.end() - 1)->second);
        return *this;
    }
};

// The page cells that are not blank.
std::set<std::pair<int, int>> DrawnCells() {
    // Pairs are column then row, the order of the mouse reports, while CharAt takes the row first.
    // A coloured blank does not count as drawn.
    std::set<std::pair<int, int>> cells;
    for (int row = 1; row <= PageRows; ++row)
        for (int column = 1; column <= PageColumns; ++column)
            if (CharAt(row, column) != ' ') cells.insert({column, row});
    return cells;
}

// Each drawn cell but the ends touches another, and the cells reach from
// one end to the other: a line without gaps.
::testing::AssertionResult UnbrokenLine(std::pair<int, int> from, std::pair<int, int> to) {
    auto cells = DrawnCells();
    if (!cells.count(from) || !cells.count(to)) return ::testing::AssertionFailure() << "an end is missing";
    // Spreads from one end in rings: frontier holds the cells found in the last round, and the
    // eight neighbours of each, diagonals included, are tried next. The insert reports true just
    // for a cell not reached before, so the search ends.
    std::set<std::pair<int, int>> reached{from}, frontier{from};
    while (!frontier.empty()) {
        std::set<std::pair<int, int>> next;
        for (auto [x, y] : frontier)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (cells.count({x + dx, y + dy}) && reached.insert({x + dx, y + dy}).second)
                        next.insert({x + dx, y + dy});
        frontier = next;
    }
    // Fewer cells reached than drawn means a gap, or a stray cell elsewhere on the page.
    if (reached.size() != cells.size() || !reached.count(to))
        return ::testing::AssertionFailure() << reached.size() << " of " << cells.size() << " cells joined";
    return ::testing::AssertionSuccess();
}

TEST(MouseDrawing, ADragPaintsTheBrushWithoutGapsAsOneUndoStep) {
    DrawingSession s;
    // The reports jump by up to 14 columns, so the cells between them must be filled in by the
    // program.
    s.Drag({{5, 3}, {6, 3}, {20, 9}, {12, 16}});
    s.Run();
    EXPECT_TRUE(UnbrokenLine({5, 3}, {12, 16}));
    for (auto [column, row] : DrawnCells()) {
        EXPECT_EQ(CharAt(row, column), FullBlock);
        EXPECT_EQ(ColorAt(row, column), 15);
    }
    EXPECT_EQ(DrawnCells().size(), 2u + 14u + 8u);  // 5 and 6, then a cell a step: 14 to (20, 9), 8 to (12, 16)
    EXPECT_TRUE(PageMatchesScreen());
    EXPECT_EQ(CursorRow, 16);
    EXPECT_EQ(CursorColumn, 12);
    EXPECT_TRUE(ScreenChanged);
    s.Script().Key(KeyChar::CtrlZ);
    s.Continue();
    EXPECT_TRUE(DrawnCells().empty()) << "one undo takes the whole stroke";
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(MouseDrawing, AClickMovesTheCursorAndPaintsNothing) {
    DrawingSession s;
    // A click: the cursor goes to column 30, row 7, the x lands there and moves it on to 31.
    // Neither press further down may change that.
    s.Drag({{30, 7}});
    s.Script().Keys("x");
    s.Run();
    EXPECT_EQ(CharAt(7, 30), 'x');
    EXPECT_EQ(DrawnCells().size(), 1u);
    // Outside the page (the status line, column 80) a press does nothing.
    s.Drag({{10, 25}}).Drag({{80, 2}});
    s.Continue();
    EXPECT_EQ(CursorRow, 7);
    EXPECT_EQ(CursorColumn, 31);
}

TEST(MouseDrawing, TheBrushIsTheLastSetCharacterInTheDrawingColour) {
    DrawingSession s;
    // Light red (12): Up from white three times.
    s.Script().Extended(Scan::AltA).Extended(Scan::Up).Extended(Scan::Up).Extended(Scan::Up).Key(KeyChar::Enter);
    // The function key also puts its character on the page, and that makes it the brush for the
    // drag that follows.
    s.Script().Extended(Scan::F1 + 1);  // set 1, F2: 0xBF at (1, 1)
    s.Drag({{3, 5}, {6, 5}});
    s.Run();
    for (int column = 3; column <= 6; ++column) {
        EXPECT_EQ(CharAt(5, column), 0xBF);
        EXPECT_EQ(ColorAt(5, column), 12);
    }
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(MouseDrawing, ARightClickTakesTheCellsColour) {
    DrawingSession s;
    s.Script().Extended(Scan::AltA).Extended(Scan::Right).Key(KeyChar::Enter);  // 0x1F
    s.Script().Keys("A");
    s.Script().Extended(Scan::AltA).Extended(Scan::Down).Key(KeyChar::Enter);  // 0x10
    // The drawing colour is 0x10 by now; the click on the A, typed in 0x1F, brings that colour
    // back, shown as 31.
    s.Script().MouseClick(MouseButtons::Right, 1, 1);
    s.Run();
    EXPECT_EQ(CurrentColor, 0x1F);
    EXPECT_EQ(ScreenText(25, 9, 16), "Color:31");
    EXPECT_EQ(ScreenAttr(9, 25), 0x1F);
    EXPECT_FALSE(ScreenChanged && CharAt(1, 2) != ' ') << "the page is not changed";
}

TEST(MouseDrawing, ADragWhileMarkingMarksTheRectangle) {
    DrawingSession s;
    s.Go(1, 1).Script().Keys("abcdefgh");
    s.Go(1, 2).Script().Keys("ijklmnop");
    s.Script().Extended(Scan::AltM);
    // After Alt-M the same drag marks instead of painting: columns 2 to 4 of rows 1 and 2. C
    // copies them, and Alt-P puts them down at the cursor in column 10, row 10.
    s.Drag({{2, 1}, {4, 2}});
    s.Script().Keys("C");
    s.Go(10, 10).Script().Extended(Scan::AltP);
    s.Run();
    EXPECT_EQ(PageText(10).substr(9, 3), "bcd");
    EXPECT_EQ(PageText(11).substr(9, 3), "jkl");
    EXPECT_EQ(PageText(10).substr(12, 1), " ");
    EXPECT_TRUE(PageMatchesScreen());
}

// On a page taller than the screen the wheel scrolls the view, and the
// mouse draws on the page rows the view shows.
TEST(MouseDrawing, TheWheelScrollsTheViewAndStrokesLandOnTheRowsShown) {
    // These globals must be set before Run to shape its page, and they go back to 0 after it, or a
    // later session would begin with this page size as well.
    StartupPageColumns = 80;
    StartupPageRows = 60;
    DrawingSession s;
    // Each wheel step moves the view three rows: four take the top from row 1 to 13, so a stroke
    // on screen row 1 paints page row 13. One step up makes the top 10, and that row then shows on
    // screen row 4.
    for (int step = 0; step < 4; ++step) s.Script().MouseReport(MouseAction::Wheel, MouseButtons::WheelDown, 10, 10);
    s.Drag({{1, 1}, {80, 1}});
    s.Run();
    StartupPageColumns = StartupPageRows = 0;
    EXPECT_EQ(ViewTop, 13);
    EXPECT_EQ(CursorRow, 13);
    EXPECT_EQ(PageText(13), std::string(80, '\xDB'));
    EXPECT_EQ(ScreenText(1, 1, 80), std::string(80, '\xDB'));
    EXPECT_TRUE(PageMatchesScreenFromView());
    s.Script().MouseReport(MouseAction::Wheel, MouseButtons::WheelUp, 10, 10);
    s.Continue();
    EXPECT_EQ(ViewTop, 10);
    EXPECT_EQ(ScreenText(4, 1, 3), "\xDB\xDB\xDB");
}

TEST(HalfBlocks, TwoPixelsMakeTheFormThatKeepsBoth) {
    // A cell has one foreground and one background for its two pixels. Yellow (14) over black with
    // light red (12) painted below needs two bright colours; without iCE a background goes no
    // higher than 7, so the painted 12 becomes the foreground of a lower half and 14 falls to 6:
    // 0x6C. Under iCE it stays 14: 0xEC. Where the lower half is 14 and the top gets 1, the dark
    // one is the background: 0x1E. A blank or a letter counts as two pixels of its background.
    const struct {
        const char* What;
        uint8_t Char, Color;
        bool Top;
        int Colour;
        bool Ice;
        uint8_t WantChar, WantColor;
    } cases[] = {
        {"top of a blank", ' ', 0x0F, true, 12, false, UpperHalf, 0x0C},
        {"bottom of a blank", ' ', 0x0F, false, 12, false, LowerHalf, 0x0C},
        {"both halves alike", UpperHalf, 0x0C, false, 12, false, FullBlock, 0x0C},
        {"black over black is a blank", UpperHalf, 0x0C, true, 0, false, ' ', 0x0F},
        {"keeps a dark other half", LowerHalf, 0x0E, true, 1, false, LowerHalf, 0x1E},
        {"a blue background stays", ' ', 0x1F, true, 14, false, UpperHalf, 0x1E},
        {"bright over bright: the pixel painted stays", UpperHalf, 0x0E, false, 12, false, LowerHalf, 0x6C},
        {"bright over bright under iCE", UpperHalf, 0x0E, false, 12, true, LowerHalf, 0xEC},
        {"a bright background under iCE", ' ', 0x90, true, 15, true, UpperHalf, 0x9F},
        {"a letter shows its background", 'A', 0x2F, true, 4, false, UpperHalf, 0x24},
    };
    for (const auto& c : cases) {
        PixelCell cell = PaintPixel(c.Char, c.Color, c.Top, c.Colour, c.Ice);
        EXPECT_EQ(int(cell.Char), int(c.WantChar)) << c.What;
        EXPECT_EQ(int(cell.Color), int(c.WantColor)) << c.What;
        // The pixel painted is always there as painted.
        CellPixels pixels = PixelsOf(cell.Char, cell.Color, c.Ice);
        EXPECT_EQ(c.Top ? pixels.Top : pixels.Bottom, c.Colour) << c.What;
    }
}

TEST(HalfBlocks, SpaceAndDelPaintThePixelUnderTheCursor) {
    DrawingSession s;
    // Space paints without moving the cursor, so Down reaches the lower half of the same cell and
    // the second Space fills it to a full block. Del then blackens the lower half again, which
    // leaves the upper one in 0x0F.
    s.Script().Extended(Scan::AltD).Key(' ');
    s.Run();
    EXPECT_EQ(ScreenText(25, 18, 25), "\xDF Half  ");
    EXPECT_EQ(CharAt(1, 1), UpperHalf);
    s.Script().Extended(Scan::Down).Key(' ');
    s.Continue();
    EXPECT_EQ(ScreenText(25, 18, 25), "\xDC Half  ");
    EXPECT_EQ(CharAt(1, 1), FullBlock);
    s.Script().Extended(Scan::Del);
    s.Continue();
    EXPECT_EQ(CharAt(1, 1), UpperHalf);
    EXPECT_EQ(ColorAt(1, 1), 0x0F);
    // Down from the bottom half is the top half of the next row.
    s.Script().Extended(Scan::Down).Key(' ').Extended(Scan::Up).Extended(Scan::Up).Extended(Scan::Up);
    s.Continue();
    EXPECT_EQ(CharAt(2, 1), UpperHalf);
    EXPECT_EQ(CursorRow, 1);
    EXPECT_EQ(ScreenText(25, 18, 25), "\xDF Half  ");
    EXPECT_TRUE(PageMatchesScreen());
    s.Script().Extended(Scan::AltD);
    s.Continue();
    EXPECT_EQ(ScreenText(25, 18, 25), "Overtype");
}

TEST(HalfBlocks, ADiagonalDragPaintsADiagonalOfPixels) {
    DrawingSession s;
    s.Script().Extended(Scan::AltD);
    s.Drag({{10, 2}, {20, 12}});
    s.Run();
    EXPECT_TRUE(UnbrokenLine({10, 2}, {20, 12}));
    std::set<int> columns;
    for (auto [column, row] : DrawnCells()) {
        uint8_t ch = CharAt(row, column);
        EXPECT_TRUE(ch == UpperHalf || ch == LowerHalf || ch == FullBlock) << int(ch);
        // Ten rows down are twenty pixels, since a cell is two pixels high, so a cell of the line
        // may lie one off the diagonal, but no more.
        EXPECT_LE(std::abs((column - 10) - (row - 2)), 1) << "off the diagonal at " << column << "," << row;
        columns.insert(column);
    }
    EXPECT_EQ(columns.size(), 11u);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(Mirrors, EveryCharacterFlippedTwiceIsItself) {
    // An int counter, since a uint8_t would never reach 256 and the loop would not end.
    for (int ch = 0; ch < 256; ++ch) {
        EXPECT_EQ(MirrorLeftRight(MirrorLeftRight(static_cast<uint8_t>(ch))), ch);
        EXPECT_EQ(MirrorTopBottom(MirrorTopBottom(static_cast<uint8_t>(ch))), ch);
    }
    // The line characters turn; the ones symmetric about the mirror do not.
    EXPECT_EQ(MirrorLeftRight(0xDA), 0xBF);
    EXPECT_EQ(MirrorLeftRight(0xCC), 0xB9);
    EXPECT_EQ(MirrorLeftRight(0xDD), 0xDE);
    EXPECT_EQ(MirrorLeftRight(0xC2), 0xC2);
    EXPECT_EQ(MirrorTopBottom(0xC2), 0xC1);
    EXPECT_EQ(MirrorTopBottom(0xDF), 0xDC);
    EXPECT_EQ(MirrorTopBottom(0xC3), 0xC3);
}

// A box with joints, an arrow and a half block, flipped by H and by V.
TEST(Mirrors, AFlippedBoxIsABox) {
    // H reverses each row and mirrors each character: DA C4 C2 BF turns round to BF C2 C4 DA and
    // is mirrored to DA C2 C4 BF. The arrow 0x11 becomes 0x10. V swaps the rows instead, and the
    // upper half block turns into a lower one while the arrow stays.
    const char* const box[] = {"\xDA\xC4\xC2\xBF", "\xC3\x11\xDF\xB4", "\xC0\xC4\xC1\xD9"};
    const char* const left_right[] = {"\xDA\xC2\xC4\xBF", "\xC3\xDF\x10\xB4", "\xC0\xC1\xC4\xD9"};
    const char* const top_bottom[] = {"\xDA\xC4\xC2\xBF", "\xC3\x11\xDC\xB4", "\xC0\xC4\xC1\xD9"};
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "V" : "H");
        DrawingSession s;
        for (int row = 0; row < 3; ++row) s.Go(3, 4 + row).Script().Keys(box[row]);
        // Three steps right and two down from column 3, row 4 mark just the box, four columns by
        // three rows.
        s.Go(3, 4).Script().Extended(Scan::AltM).Extended(Scan::Right).Extended(Scan::Right).Extended(Scan::Right);
        s.Script().Extended(Scan::Down).Extended(Scan::Down).Keys(vertical ? "v" : "H");
        s.Run();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(PageText(4 + row).substr(2, 4), (vertical ? top_bottom : left_right)[row]) << "row " << row;
        EXPECT_TRUE(PageMatchesScreen());
        s.Script().Key(KeyChar::CtrlZ);
        s.Continue();
        for (int row = 0; row < 3; ++row) EXPECT_EQ(PageText(4 + row).substr(2, 4), box[row]) << "one undo step";
    }
}

TEST(Blocks, ASeeThroughPasteLeavesThePageUnderItsBlanks) {
    DrawingSession s;
    s.Go(1, 1).Script().Keys("a b");
    // The copied block is "a b", and both pastes use it: over XYZ, Alt-T lets the Y show through
    // the blank, while Alt-P covers it.
    s.Go(1, 1).Script().Extended(Scan::AltM).Extended(Scan::Right).Extended(Scan::Right).Keys("C");
    s.Go(1, 5).Script().Keys("XYZ");
    s.Go(1, 5).Script().Extended(Scan::AltT);
    s.Go(1, 6).Script().Keys("XYZ");
    s.Go(1, 6).Script().Extended(Scan::AltP);
    s.Run();
    EXPECT_EQ(PageText(5).substr(0, 3), "aYb");
    EXPECT_EQ(PageText(6).substr(0, 3), "a b");
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(CharacterSets, AltOneToAltZeroChooseTheSets) {
    for (int set = 1; set <= 10; ++set) {
        SCOPED_TRACE(set);
        DrawingSession s;
        // Sets 1 to 9 count up from Alt1, and set 10 is Alt0. F1 then puts down the set's first
        // character, entry 0 of row set - 1 in the table.
        s.Script().Extended(static_cast<uint8_t>(set == 10 ? Scan::Alt0 : Scan::Alt1 + set - 1)).Extended(Scan::F1);
        s.Run();
        EXPECT_EQ(ActiveCharSet, set);
        EXPECT_EQ(ScreenText(25, 37, 38), set == 10 ? "10" : std::to_string(set) + " ");
        EXPECT_EQ(CharAt(1, 1), CharSetTable[set - 1][0]);
    }
}

TEST(IceColors, TheGridOffersBrightBackgroundsAndTheScreenShowsThem) {
    DrawingSession s;
    // Alt-E has to come before the grid opens: with eight backgrounds, nine steps right would come
    // round to 1. Here they reach 9, which is 1 plus the bright bit, so the colour is 0x9F, shown
    // as 159.
    s.Script().Extended(Scan::AltE).Extended(Scan::AltA);
    for (int i = 0; i < 9; ++i) s.Script().Extended(Scan::Right);  // background 9, light blue
    s.Script().Key(KeyChar::Enter).Keys("A");
    s.Run();
    EXPECT_TRUE(IceColorsOn());
    EXPECT_TRUE(BrightBackgrounds);
    EXPECT_EQ(CurrentColor, 15 + 16 + 0x80);
    EXPECT_EQ(ColorAt(1, 1), 0x9F);
    EXPECT_EQ(ScreenAttr(1, 1), 0x9F);
    EXPECT_EQ(ScreenText(25, 26, 32), " iCE   ");  // where a page's size stands
    EXPECT_EQ(ScreenText(25, 9, 17), "Color:159");
    EXPECT_TRUE(PageMatchesScreen());
    // Off again: the grid has eight backgrounds, the display blinks.
    s.Script().Extended(Scan::AltE);
    s.Continue();
    EXPECT_FALSE(BrightBackgrounds);
    EXPECT_EQ(ScreenText(25, 26, 32), "       ");
}

TEST(IceColors, ASaveCarriesTheFlagAndALoadTurnsItOn) {
    ScratchDirectory dir;
    {
        DrawingSession s;
        s.Script().Keys("hi").Extended(Scan::AltE).Extended(Scan::AltA);
        for (int i = 0; i < 12; ++i) s.Script().Extended(Scan::Right);  // background 12, light red
        s.Script().Key(KeyChar::Enter).Keys("!");
        s.Script().Extended(Scan::AltS).Keys("A").Keys("ICE").Key(KeyChar::Enter);
        s.Run();
        ASSERT_EQ(ColorAt(1, 3), 0xCF);
    }
    std::string saved = dir.Read("ICE.ANS");
    SauceRecord record;
    ASSERT_TRUE(ParseSauce(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), record));
    EXPECT_TRUE(record.Flags & SauceIceColors);
    DrawingSession s;
    // This session gets no Alt-E, so the flag in the file is what must turn the colours on.
    s.Script().Extended(Scan::AltL).Keys("ICE.ANS").Key(KeyChar::Enter);
    s.Run();
    EXPECT_TRUE(IceColorsOn());
    EXPECT_TRUE(BrightBackgrounds);
    EXPECT_EQ(PageText(1).substr(0, 3), "hi!");
    EXPECT_EQ(ColorAt(1, 3), 0xCF) << "white on light red, the blink bit in the file";
    EXPECT_EQ(ScreenAttr(3, 1), 0xCF);
}

TEST(SauceFields, AltNTitleAuthorAndGroupAreSaved) {
    ScratchDirectory dir;
    DrawingSession s;
    // Tab goes from title to author, and Down from author to group. Backspace takes the p of Grp,
    // so "oup" makes it Group.
    s.Script().Keys("art").Extended(Scan::AltN).Keys("My Title").Key(KeyChar::Tab).Keys("Me");
    s.Script().Extended(Scan::Down).Keys("Grp").Key(KeyChar::Backspace).Keys("oup").Key(KeyChar::Enter);
    s.Script().Extended(Scan::AltS).Keys("A").Keys("SAUCED").Key(KeyChar::Enter);
    s.Run();
    std::string saved = dir.Read("SAUCED.ANS");
    SauceRecord record;
    ASSERT_TRUE(ParseSauce(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), record));
    EXPECT_EQ(record.Title, "My Title");
    EXPECT_EQ(record.Author, "Me");
    EXPECT_EQ(record.Group, "Group");
    EXPECT_EQ(PageText(10).substr(15, 5), std::string(5, ' ')) << "the window is closed";
    EXPECT_EQ(ScreenText(10, 16, 20), std::string(5, ' '));
}

TEST(SauceFields, EscOrNothingTypedMakesNoRecord) {
    for (bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Enter on empty fields");
        ScratchDirectory dir;
        DrawingSession s;
        s.Script().Keys("art").Extended(Scan::AltN);
        if (esc)
            s.Script().Keys("Title").Key(KeyChar::Esc);
        else
            s.Script().Key(KeyChar::Enter);
        s.Script().Extended(Scan::AltS).Keys("A").Keys("PLAIN").Key(KeyChar::Enter);
        s.Run();
        // The whole file is searched for the text that opens a SAUCE record, so even a record with
        // empty fields would be noticed. Neither the art nor the file name contains that text.
        EXPECT_EQ(dir.Read("PLAIN.ANS").find("SAUCE"), std::string::npos);
    }
}

}  // namespace
}  // namespace ruzoruda::testing
