// Row 25 and the ten character sets: the row as start-up paints it, the set
// switch, the one set whose legend differs from what it types, and set
// characters in insert mode.
#include <gtest/gtest.h>

#include "editor/canvas.h"
#include "editor/editor_session.h"
#include "editor/status_line.h"

namespace ruzoruda::testing {
namespace {

constexpr int LegendColumns[10] = {42, 46, 50, 54, 58, 62, 66, 70, 74, 79};

// Checks text and colour of row 25, columns from..from + size - 1.
::testing::AssertionResult RowShows(int from, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
        int x = from + static_cast<int>(i);
        const Cell& cell = ScreenCells[24][x - 1];
        if (cell.Char != static_cast<uint8_t>(text[i]) || cell.Attr != attr)
            return ::testing::AssertionFailure()
                   << "column " << x << ": " << int(cell.Char) << "/" << int(cell.Attr) << ", wanted "
                   << int(static_cast<uint8_t>(text[i])) << "/" << int(attr);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LegendShows(int set) {
    for (int key = 1; key <= 10; ++key) {
        const Cell& cell = ScreenCells[24][LegendColumns[key - 1] - 1];
        if (cell.Char != CharSetLegend(set, key) || cell.Attr != 0x1E)
            return ::testing::AssertionFailure()
                   << "set " << set << " key " << key << ": " << int(cell.Char) << "/" << int(cell.Attr);
    }
    return ::testing::AssertionSuccess();
}

TEST(StatusLine, RowAfterStartUp) {
    EditorSession s;
    s.Run();
    EXPECT_TRUE(RowShows(1, "( 1, 1) ", 12));
    EXPECT_TRUE(RowShows(9, "Color:15", 15));
    EXPECT_TRUE(RowShows(17, " ", 0));
    EXPECT_TRUE(RowShows(18, "Overtype", 14));
    EXPECT_EQ(ScreenText(25, 26, 32), Repeat(7, ' '));
    EXPECT_TRUE(RowShows(33, "Set:1  ", 15));
    // The frame, with the legend characters of set 1 in its gaps.
    std::string frame = "1=  2=  3=  4=  5=  6=  7=  8=  9=  10=";
    for (int i = 0; i < 39; ++i) {
        int x = 40 + i;
        bool legend = false;
        for (int column : LegendColumns) legend = legend || column == x;
        if (!legend) {
            EXPECT_TRUE(RowShows(x, frame.substr(static_cast<size_t>(i), 1), 0x1B));
        }
    }
    EXPECT_TRUE(LegendShows(1));
    EXPECT_EQ(ScreenCells[24][41].Char, 0xDA);
    EXPECT_TRUE(RowShows(80, " ", 0x1B));
    // Painting row 25 leaves the cursor at the top of the page.
    EXPECT_EQ(HardwareCursorY, 1);
    EXPECT_EQ(HardwareCursorX, 1);
}

TEST(StatusLine, SetNumberShrinksFromTenToOneDigit) {
    EditorSession s;
    s.Script().Extended(Scan::AltF1 + 9);
    s.Run();
    EXPECT_EQ(ActiveCharSet, 10);
    EXPECT_TRUE(RowShows(33, "Set:10 ", 15));
    EXPECT_TRUE(LegendShows(10));
    EXPECT_EQ(ScreenCells[24][78].Char, 0xFC);

    s.Script().Extended(Scan::AltF1 + 1);
    s.Continue();
    EXPECT_EQ(ActiveCharSet, 2);
    EXPECT_TRUE(RowShows(33, "Set:2  ", 15));
    EXPECT_TRUE(LegendShows(2));
    // The cursor is back where it was, and the page is untouched.
    EXPECT_EQ(HardwareCursorY, 1);
    EXPECT_EQ(HardwareCursorX, 1);
    EXPECT_FALSE(ScreenChanged);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(StatusLine, EverySetTypesWhatItsLegendShowsExceptSet10F10) {
    for (int set = 1; set <= 10; ++set)
        for (int key = 1; key <= 10; ++key) {
            bool exception = set == 10 && key == 10;
            EXPECT_EQ(CharSetLegend(set, key) == CharSetTable[set - 1][key - 1], !exception) << set << "/" << key;
        }
    EXPECT_EQ(CharSetTable[0][0], 0xDA);
    EXPECT_EQ(CharSetTable[5][3], 0xDB);
    EXPECT_EQ(CharSetTable[9][9], 0x98);
    EXPECT_EQ(CharSetLegend(10, 10), 0xFC);
    // No set character is a control code the interpreter acts on.
    for (const auto& set : CharSetTable)
        for (uint8_t ch : set)
            for (uint8_t control : {7, 8, 9, 10, 12, 13, 22, 25, 27}) EXPECT_NE(ch, control);
}

TEST(StatusLine, FunctionKeysTypeTheActiveSet) {
    EditorSession s;
    s.Script().Extended(Scan::AltF1 + 9).Extended(Scan::F10).Extended(Scan::F9);
    s.Script().Extended(Scan::AltF1 + 6).Extended(Scan::F1);  // set 7: a face, code 1
    s.Run();
    EXPECT_EQ(Canvas.Chars[0][0], 0x98);
    EXPECT_EQ(Canvas.Chars[0][1], 0xFB);
    EXPECT_EQ(Canvas.Chars[0][2], 0x01);
    EXPECT_EQ(CursorColumn, 4);
    EXPECT_TRUE(ScreenChanged);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(StatusLine, SetCharactersOvertypeInInsertMode) {
    EditorSession s;
    s.Script().Keys("ABCDEF").Extended(Scan::Home).Extended(Scan::Right).Extended(Scan::Ins).Extended(Scan::F1);
    s.Run();
    EXPECT_TRUE(InsertMode);
    EXPECT_TRUE(RowShows(18, " Insert ", 14));
    EXPECT_EQ(PageText(1).substr(0, 7),
              "A\xDA"
              "CDEF ");
    EXPECT_EQ(CursorColumn, 3);
    EXPECT_TRUE(PageMatchesScreen());

    s.Script().Extended(Scan::Ins);
    s.Continue();
    EXPECT_FALSE(InsertMode);
    EXPECT_TRUE(RowShows(18, "Overtype", 14));
    EXPECT_EQ(CursorTopLine, 6);
}

TEST(StatusLine, FunctionKeyPastTheLastCellBeeps) {
    EditorSession s;
    s.Go(79, 24).Script().Keys("x").Extended(Scan::F1);
    s.Run();
    EXPECT_EQ(s.Beeps(), 1);
    EXPECT_EQ(Canvas.Chars[23][78], 'x');
    EXPECT_EQ(CursorColumn, 80);
}

TEST(StatusLine, ColourFieldIsShownInItsOwnColour) {
    EditorSession s;
    s.Run();
    ShowColorNumber(0x1E);
    EXPECT_TRUE(RowShows(9, "Color:30", 0x1E));
    EXPECT_TRUE(RowShows(17, " ", 0));
    // A shorter number leaves no digit of the longer one behind.
    ShowColorNumber(7);
    EXPECT_TRUE(RowShows(9, "Color:7", 7));
    EXPECT_TRUE(RowShows(16, "  ", 0));
    ShowColorNumber(127);
    EXPECT_TRUE(RowShows(9, "Color:127", 0x7F));
}

TEST(StatusLine, RepaintKeepsTheSetAndShowsTheColour) {
    EditorSession s;
    s.Script().Extended(Scan::AltF1 + 4);
    s.Run();
    CurrentColor = 0x1E;
    s.Host.Key(12);  // a key must be waiting for the repaint to finish
    PaintStatusLine();
    EXPECT_TRUE(RowShows(9, "Color:30", 0x1E));
    EXPECT_TRUE(RowShows(33, "Set:5  ", 15));
    EXPECT_TRUE(LegendShows(5));
}

}  // namespace
}  // namespace ruzoruda::testing
