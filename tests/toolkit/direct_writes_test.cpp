/*
 * Checks the routines that write text, lines and boxes straight into the screen cells, then the
 * helpers that build attributes and short strings. The screen tests compare the cells a call
 * should write with fixed values, and the neighbouring cells with PatternCell, so a stray write
 * shows up as a changed neighbour. The value tests need no screen, and the detection test starts
 * the toolkit itself once for each video mode.
 */
#include <string>

#include "toolkit/direct_writes.h"
#include "toolkit_fixture.h"

namespace ruzoruda::toolkit_test {
namespace {

using DirectWritesTest = ToolkitTest;

// The row comes first here, while At and the drawing routines take the column first.
std::string Row(int y, int from, int to) { return testing::ScreenText(y, from, to); }

// The Style passed to DrawBox and the six CP437 characters its frame must then show.
struct BoxStyle {
    int Style;
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

// Style 0 draws blanks, 1 single lines, 2 double lines, 3 double sides with single runs, and 4 the
// reverse. 0xB1 stands for itself and is used for the whole frame.
TEST_F(DirectWritesTest, DrawBoxFramesTheRectangleInEachStyle) {
    const BoxStyle styles[] = {
        {0, ' ', ' ', ' ', ' ', ' ', ' '},       {1, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
        {2, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}, {3, 0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
        {4, 0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3}, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    };
    for (const BoxStyle& s : styles) {
        SCOPED_TRACE(s.Style);
        // The pattern is laid again for each style, so the frame drawn before cannot pass for this
        // one.
        FillPattern();
        // The corners are (10,5) and (20,8), which leaves runs of nine characters in columns 11 to
        // 19 and sides in rows 6 and 7. Colour 14 on 1 gives attribute 0x1E.
        DrawBox(10, 5, 20, 8, 14, 1, s.Style);
        EXPECT_EQ(At(10, 5).Char, s.TopLeft);
        EXPECT_EQ(Row(5, 11, 19), std::string(9, static_cast<char>(s.Horizontal)));
        EXPECT_EQ(At(20, 5).Char, s.TopRight);
        for (int y : {6, 7}) {
            EXPECT_EQ(At(10, y).Char, s.Vertical);
            EXPECT_EQ(At(20, y).Char, s.Vertical);
            EXPECT_EQ(At(15, y).Char, PatternCell(15, y).Char) << "the inside is left alone";
        }
        EXPECT_EQ(At(10, 8).Char, s.BottomLeft);
        EXPECT_EQ(Row(8, 11, 19), std::string(9, static_cast<char>(s.Horizontal)));
        EXPECT_EQ(At(20, 8).Char, s.BottomRight);
        EXPECT_EQ(At(20, 8).Attr, 0x1E);
        EXPECT_EQ(At(21, 5).Char, PatternCell(21, 5).Char);
        EXPECT_EQ(At(10, 9).Char, PatternCell(10, 9).Char);
    }
}

// The run between the corners is x2 - x1 - 1 characters: 0 for columns 10 to 11, and -1 for column
// 30 alone. Neither may write anything.
TEST_F(DirectWritesTest, NarrowBoxesHaveNoRunsAndNoStrayCells) {
    DrawBox(10, 5, 11, 6, 7, 0, 2);  // two wide, two high
    EXPECT_EQ(Row(5, 10, 11), "\xC9\xBB");
    EXPECT_EQ(Row(6, 10, 11), "\xC8\xBC");
    EXPECT_EQ(At(12, 5).Char, PatternCell(12, 5).Char);
    EXPECT_EQ(At(10, 7).Char, PatternCell(10, 7).Char);

    // One column wide: the corners overlap and nothing lands beside the box.
    DrawBox(30, 5, 30, 8, 7, 0, 1);
    EXPECT_EQ(At(31, 5).Char, PatternCell(31, 5).Char);
    EXPECT_EQ(At(31, 8).Char, PatternCell(31, 8).Char);
    EXPECT_EQ(At(30, 6).Char, 0xB3);
}

TEST_F(DirectWritesTest, FillBoxClearsTheInsideInItsColours) {
    // The last argument is the frame style. The inside is columns 11 to 19 of rows 6 and 7, and 11
    // on 1 gives 0x1B.
    FillBox(10, 5, 20, 8, 11, 1, 1);
    EXPECT_EQ(Row(6, 11, 19), std::string(9, ' '));
    EXPECT_EQ(At(15, 7).Attr, 0x1B);
    EXPECT_EQ(At(10, 6).Char, 0xB3);
}

TEST_F(DirectWritesTest, ClearAreaStopsAtColumn80) {
    // Of the 31 columns asked for, 11 fit. Without the clipping, the other 20 would run on into
    // the start of the next row, so column 1 of rows 4 and 5 is checked.
    ClearArea(70, 3, 100, 4, 7, 0);
    EXPECT_EQ(Row(3, 70, 80), std::string(11, ' '));
    EXPECT_EQ(Row(4, 70, 80), std::string(11, ' '));
    EXPECT_EQ(At(1, 4).Char, PatternCell(1, 4).Char);
    EXPECT_EQ(At(1, 5).Char, PatternCell(1, 5).Char);
    ClearArea(1, 9, 80, 8, 7, 0);  // y1 > y2: no rows
    EXPECT_EQ(At(1, 8).Char, PatternCell(1, 8).Char);
    EXPECT_EQ(At(1, 9).Char, PatternCell(1, 9).Char);
}

TEST_F(DirectWritesTest, TextRunsOnToTheNextRowAndNeverPastTheBuffer) {
    PutCells(79, 3, 0x1F, "abcd");
    EXPECT_EQ(Row(3, 79, 80), "ab");
    EXPECT_EQ(Row(4, 1, 2), "cd");
    EXPECT_EQ(At(1, 4).Attr, 0x1F);

    // PutText itself makes the cut at 80, since ShortText lets 82 characters through below.
    PutText(1, 6, 7, 0, ShortText(std::string(90, 'x')));
    EXPECT_EQ(Row(6, 1, 80), std::string(80, 'x'));
    EXPECT_EQ(At(1, 7).Char, PatternCell(1, 7).Char) << "only the first 80 characters";

    // Past the last cell and before the first: dropped, the rest written.
    PutCells(75, 25, 0x07, "0123456789");
    EXPECT_EQ(Row(25, 75, 80), "012345");
    // Row 0 starts 80 cells before the buffer, so the first 80 characters are dropped and the last
    // two land in columns 1 and 2 of row 1.
    PutCells(1, 0, 0x07, ShortText(std::string(82, 'z')));
    EXPECT_EQ(Row(1, 1, 2), "zz");
    EXPECT_EQ(At(3, 1).Char, PatternCell(3, 1).Char);
    // No check follows: these two calls start far outside the buffer and only have to return.
    PutChars(200, 200, "x");
    PutCells(-5000, 1, 7, "x");
}

TEST_F(DirectWritesTest, PutCharsKeepsTheAttributes) {
    PutChars(5, 2, "hi");
    EXPECT_EQ(Row(2, 5, 6), "hi");
    EXPECT_EQ(At(5, 2).Attr, PatternCell(5, 2).Attr);
    EXPECT_EQ(At(6, 2).Attr, PatternCell(6, 2).Attr);
}

// The start column is 40 less half the length, rounded down: 40 - 5 = 35 for ten characters, 40 -
// 39 = 1 for 79.
TEST_F(DirectWritesTest, PutTextCenteredStartsHalfItsLengthLeftOfColumn40) {
    PutTextCentered(2, 7, 0, "0123456789");
    EXPECT_EQ(Row(2, 35, 44), "0123456789");
    EXPECT_EQ(At(34, 2).Char, PatternCell(34, 2).Char);
    PutTextCentered(3, 7, 0, ShortText(std::string(79, 'w')));
    EXPECT_EQ(Row(3, 1, 79), std::string(79, 'w'));
    EXPECT_EQ(At(80, 3).Char, PatternCell(80, 3).Char);
}

// Styles 1, 3, 6 and 8 give the single line, and 2, 4, 7 and 9 the double one. Style 0 is a space,
// and 5 and 0xB0 are taken as the character itself.
TEST_F(DirectWritesTest, DrawHorizontalLineChoosesItsCharacterByStyle) {
    const struct {
        int Style;
        uint8_t Char;
    } cases[] = {{0, ' '},  {1, 0xC4}, {3, 0xC4}, {6, 0xC4}, {8, 0xC4},   {2, 0xCD},
                 {4, 0xCD}, {7, 0xCD}, {9, 0xCD}, {5, 5},    {0xB0, 0xB0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Style);
        DrawHorizontalLine(3, 7, 10, 15, 1, c.Style);
        EXPECT_EQ(Row(10, 3, 7), std::string(5, static_cast<char>(c.Char)));
        EXPECT_EQ(At(3, 10).Attr, 0x1F);
    }
}

// The attribute is background * 16 + foreground: 14 on 12 gives 192 + 14 = 0xCE. A background of 8
// or more sets the top bit, which is the blink bit.
TEST(DirectWritesValues, MakeAttrCombinesColoursAndBlink) {
    const struct {
        int Fg, Bg;
        uint8_t Attr;
    } cases[] = {{15, 1, 0x1F}, {14, 12, 0xCE}, {7, 0, 0x07}, {0, 8, 0x80}, {15, 7, 0x7F}, {0, 15, 0xF0}};
    for (const auto& c : cases) EXPECT_EQ(MakeAttr(c.Fg, c.Bg), c.Attr) << c.Fg << " on " << c.Bg;
}

// Counts from 0 to 80 are used as they are. A larger one falls back to a single character, and a
// negative one gives an empty string.
TEST(DirectWritesValues, RepeatChar) {
    const struct {
        int N;
        std::string Text;
    } cases[] = {{0, ""}, {1, "x"}, {3, "xxx"}, {80, std::string(80, 'x')}, {81, "x"}, {255, "x"}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(RepeatChar(c.N, 'x').Str(), c.Text) << c.N;
}

// Text that is too long keeps its left end in both functions, even when justified right.
// LastIndexOf counts from 1, so 0 means not found.
TEST(DirectWritesValues, JustifyAndLastIndexOf) {
    EXPECT_EQ(LeftJustify("AB", 5, '.').Str(), "AB...");
    EXPECT_EQ(LeftJustify("ABCDEF", 3, '.').Str(), "ABC");
    EXPECT_EQ(LeftJustify("AB", 0, '.').Str(), "");
    EXPECT_EQ(RightJustify("AB", 5, '.').Str(), "...AB");
    EXPECT_EQ(RightJustify("ABCDEF", 3, '.').Str(), "ABC");
    EXPECT_EQ(RightJustify("", 2, ' ').Str(), "  ");
    EXPECT_EQ(LastIndexOf('.', "A.B.C"), 4);
    EXPECT_EQ(LastIndexOf('.', "ABC"), 0);
    EXPECT_EQ(LastIndexOf('.', ""), 0);
    EXPECT_EQ(LastIndexOf('A', "A"), 1);
}

TEST(DirectWritesDetection, MonochromeOnlyInMode7AndNeverAWait) {
    // Only the low byte of the mode decides: 0x0107 counts as mode 7, and 0x0103 as mode 3.
    const struct {
        uint16_t Mode;
        bool Monochrome;
    } cases[] = {{3, false}, {7, true}, {2, false}, {0x0107, true}, {0x0103, false}};
    for (const auto& c : cases) {
        ScriptedHost host;
        StartToolkit(host, DefaultPoolSize, c.Mode);
        EXPECT_EQ(MonochromeDisplay, c.Monochrome) << c.Mode;
        EXPECT_FALSE(RetraceWait);
        EXPECT_EQ(WriteTarget, &ScreenCells[0][0]);
    }
}

}  // namespace
}  // namespace ruzoruda::toolkit_test
