#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "interpreter_fixture.h"

namespace ruzoruda {
namespace {

using namespace std::string_literals;

const std::string E = "\x1b";

struct CursorCase {
    const char* Name;
    int X, Y;
    std::string Input;
    int ExpectX, ExpectY;
};

TEST_F(InterpreterTest, CursorMoves) {
    const CursorCase cases[] = {
        {"position", 1, 1, E + "[5;10H", 10, 5},
        {"position with f", 1, 1, E + "[7;2f", 2, 7},
        {"bare H homes", 7, 7, E + "[H", 1, 1},
        {"zeros home", 7, 7, E + "[0;0H", 1, 1},
        {"empty params home", 7, 7, E + "[;H", 1, 1},
        {"row off the screen ignored", 3, 3, E + "[30;1H", 3, 3},
        {"positions count low 8 bits", 3, 3, E + "[257;258H", 2, 1},
        {"position 256 is 0 and ignored", 3, 3, E + "[256;5H", 3, 3},
        {"up from row 1 wraps to 24", 5, 1, E + "[A", 5, 24},
        {"3 up from row 2 wraps to 24", 5, 2, E + "[3A", 5, 24},
        {"up in range", 5, 10, E + "[3A", 5, 7},
        {"down from 24 wraps to 1", 5, 24, E + "[B", 5, 1},
        {"down from 25 wraps to 1", 5, 25, E + "[B", 5, 1},
        {"forward from 80 stays at 80", 80, 3, E + "[C", 80, 3},
        {"forward stops at 80", 70, 3, E + "[20C", 80, 3},
        {"back stops at 1", 50, 3, E + "[99D", 1, 3},
        {"parameter wraps modulo 65536", 5, 5, E + "[65537A", 5, 4},
        {"avatar down stops at 24", 5, 24, "\x16\x04", 5, 24},
        {"avatar right stops at 79", 79, 5, "\x16\x06", 79, 5},
        {"avatar up stops at 1", 5, 1, "\x16\x03", 5, 1},
        {"avatar left stops at 1", 1, 5, "\x16\x05", 1, 5},
        {"avatar up", 5, 5, "\x16\x03", 5, 4},
        {"avatar goto", 1, 1, "\x16\x08\x05\x0a", 10, 5},
        {"avatar goto outside ignored", 4, 4, "\x16\x08\x1e\x05", 4, 4},
        {"restore before save does nothing", 6, 6, E + "[u", 6, 6},
        {"save and restore", 10, 5, E + "[s" + E + "[1;1H" + E + "[u", 10, 5},
        {"report then restore", 10, 5, E + "[3;4R" + E + "[u", 4, 3},
        {"stray 0x16 repeats the last command", 10, 5, E + "[5;10H\x16\x05\x16\x05\x16H", 10, 5},
        {"clear screen homes", 10, 5, E + "[2J", 1, 1},
        {"form feed homes", 10, 5, "\x0c", 1, 1},
        {"tab from 1", 1, 3, "\t", 9, 3},
        {"tab from 8", 8, 3, "\t", 9, 3},
        {"tab from 9", 9, 3, "\t", 17, 3},
        {"tab from 70", 70, 3, "\t", 73, 3},
        {"tab from 71 stays", 71, 3, "\t", 71, 3},
        {"backspace in column 1", 1, 3, "\b", 1, 3},
        {"backspace", 5, 3, "\b", 4, 3},
        {"CR and LF", 9, 3, "\r\n", 1, 4},
        {"private mark ignored", 1, 1, E + "[?5;6H", 6, 5},
        {"quoted text takes no slot", 1, 1, E + "[\"x;y\"5;6H", 6, 5},
    };
    for (const auto& c : cases) {
        SetUp();
        MoveCursor(c.X, c.Y);
        Feed(c.Input);
        EXPECT_EQ(CursorX(), c.ExpectX) << c.Name;
        EXPECT_EQ(CursorY(), c.ExpectY) << c.Name;
        EXPECT_FALSE(InSequence()) << c.Name;
    }
}

TEST_F(InterpreterTest, ReverseVideoSwapsAndAppliesToTheUnswappedAttribute) {
    const std::pair<std::string, uint8_t> steps[] = {
        {E + "[1;33;44m", 0x1E}, {E + "[7m", 0xE1}, {E + "[32m", 0xA1},
        {E + "[27m", 0x1A},      {E + "[7m", 0xA1}, {E + "[0m", 0x07},
    };
    ConsoleAttr = 0x07;
    for (const auto& [input, attr] : steps) {
        Feed(input);
        EXPECT_EQ(ConsoleAttr, attr) << input.substr(1);
    }
    EXPECT_FALSE(Interpreter.ReverseVideo);
}

TEST_F(InterpreterTest, AvatarAttributeLeavesReverseVideoOn) {
    Feed(E + "[7m" + "\x16\x01\x1e" + E + "[1m");
    // 0x1E is taken as the swapped attribute: unswapped 0xE1, bright 0xE9.
    EXPECT_EQ(ConsoleAttr, 0x9E);
    EXPECT_TRUE(Interpreter.ReverseVideo);
}

struct AttrCase {
    const char* Name;
    uint8_t Start;
    std::string Input;
    uint8_t Expect;
};

TEST_F(InterpreterTest, AttributeCodes) {
    const AttrCase cases[] = {
        {"underline is red", 0x07, E + "[24m", 0x04},
        {"4 is blue", 0x0F, E + "[4m", 0x09},
        {"blink on and off", 0x07, E + "[5m", 0x87},
        {"blink off", 0x87, E + "[25m", 0x07},
        {"normal intensity 2", 0x0F, E + "[2m", 0x07},
        {"normal intensity 22", 0x0F, E + "[22m", 0x07},
        {"foreground keeps brightness", 0x0F, E + "[31m", 0x0C},
        {"background keeps blink", 0x8F, E + "[41m", 0xCF},
        {"ESC [m resets", 0x1E, E + "[m", 0x07},
        {"quoted parameter resets", 0x1E, E + "[\"ab\"m", 0x07},
        {"apostrophe quotes too", 0x1E, E + "['a\"b'm", 0x07},
        {"unknown parameters do nothing", 0x1E, E + "[3;6;8;9;38;48;99m", 0x1E},
        {"eleventh parameter lands in P10", 0x07, E + "[1;1;1;1;1;1;1;1;1;0;5m", 0x8F},
        {"avatar attribute", 0x07, "\x16\x01\x4f", 0x4F},
        {"ESC is data after 0x16 0x01", 0x07, "\x16\x01\x1b", 0x1B},
        {"0x16 then ESC starts a sequence", 0x1E, "\x16" + E + "[m", 0x07},
        {"avatar blink", 0x1E, "\x16\x02", 0x9E},
        {"form feed leaves black on black", 0x1E, "\x0c", 0x00},
        {"set mode takes the start-up colour", 0x1E, E + "[3h", 0x07},
        {"set mode 4 does nothing", 0x1E, E + "[4l", 0x1E},
        {"ESC abandons a sequence", 0x1E, E + "[0" + E + "x", 0x1E},
    };
    for (const auto& c : cases) {
        SetUp();
        ConsoleAttr = c.Start;
        Feed(c.Input);
        EXPECT_EQ(ConsoleAttr, c.Expect) << c.Name;
    }
}

struct TextCase {
    const char* Name;
    std::string Input;
    std::string Row1;  // expected start of screen row 1
    int ExpectX;
};

TEST_F(InterpreterTest, WhatIsShown) {
    const TextCase cases[] = {
        {"ESC before a non-bracket is dropped", E + "7", "7 ", 2},
        {"final byte without a command is shown", E + "[Z", "Z ", 2},
        {"final byte after a number is shown", E + "[12Z", "Z ", 2},
        {"device status report is dropped", E + "[5n", "  ", 1},
        {"dropped final bytes", E + "[@" + E + "[P" + E + "[p", "  ", 1},
        {"0x16 0x16 shows the glyph", "\x16\x16", "\x16 ", 2},
        {"SUB in ground is shown", "\x1a", "\x1a ", 2},
        {"SUB inside quotes is collected", E + "[\"\x1a\"mQ", "Q ", 2},
        {"repeat", "\x19*\x05", "***** ", 6},
        {"repeat of zero",
         "\x19"
         "A\0"s,
         "  ", 1},
        {"repeat of a control byte",
         "\x19\r\x03"
         "A",
         "A ", 2},
        {"pattern replay",
         "\x16\x19\x02"
         "ab\x03",
         "ababab ", 7},
        {"pattern with codes in it",
         "\x16\x19\x05\x16\x01\x1e"
         "ab\x02",
         "abab ", 5},
        {"pattern of zero",
         "\x16\x19\x02"
         "ab\0"s,
         "  ", 1},
        {"empty pattern", "\x16\x19\0\x05"s, "  ", 1},
        {"ignored subcode shows its argument", "\x16\x09X", "X ", 2},
        {"music is not shown", E + "[MCDE\x0eZ", "Z ", 2},
        {"delete-line M after a parameter", E + "[0MZ", "Z ", 2},
        {"second ESC restarts", E + E + "[5n", "  ", 1},
        {"0x19 after 0x16 is the pattern subcode", "\x16\x19\x01X\x02", "XX ", 3},
    };
    for (const auto& c : cases) {
        SetUp();
        Feed(c.Input);
        EXPECT_EQ(testing::ScreenText(1, 1, static_cast<int>(c.Row1.size())), c.Row1) << c.Name;
        EXPECT_EQ(CursorX(), c.ExpectX) << c.Name;
        EXPECT_EQ(CursorY(), 1) << c.Name;
    }
}

TEST_F(InterpreterTest, PatternExpansionIsCutAt255Bytes) {
    Feed(
        "\x16\x19\x02"
        "ab\xff");
    // 255 glyphs from the top-left: three full rows and 15 cells of row 4.
    EXPECT_EQ(CursorX(), 16);
    EXPECT_EQ(CursorY(), 4);
    EXPECT_EQ(CharAt(15, 4), 'a');
    EXPECT_EQ(CharAt(16, 4), ' ');
}

struct EraseCase {
    const char* Name;
    int X, Y;
    std::string Input;
    // cells expected blank and cells expected kept, as (x, y)
    std::vector<std::pair<int, int>> Blank, Kept;
};

TEST_F(InterpreterTest, EraseCommandsBlankTheirRegionAndKeepTheCursor) {
    const EraseCase cases[] = {
        {"whole line", 10, 5, E + "[2K", {{1, 5}, {80, 5}}, {{80, 4}, {1, 6}}},
        {"line start in column 1 changes nothing", 1, 5, E + "[1K", {}, {{1, 5}, {2, 5}}},
        {"line start keeps the cursor cell", 10, 5, E + "[1K", {{1, 5}, {9, 5}}, {{10, 5}, {80, 4}}},
        {"line end", 10, 5, E + "[K", {{10, 5}, {80, 5}}, {{9, 5}, {1, 6}}},
        {"line end, explicit 0", 10, 5, E + "[0K", {{10, 5}, {80, 5}}, {{9, 5}}},
        {"avatar line end", 10, 5, "\x16\x07", {{10, 5}, {80, 5}}, {{9, 5}}},
        {"unknown K mode", 10, 5, E + "[3K", {}, {{10, 5}, {1, 5}}},
        {"display end on the last row", 10, 25, E + "[0J", {{10, 25}, {80, 25}}, {{9, 25}, {10, 24}}},
        {"display end", 10, 5, E + "[J", {{10, 5}, {1, 6}, {80, 25}}, {{9, 5}, {80, 4}}},
        {"display start", 10, 5, E + "[1J", {{1, 1}, {80, 4}, {10, 5}}, {{11, 5}, {1, 6}}},
        {"display start on row 1", 10, 1, E + "[1J", {{1, 1}, {10, 1}}, {{11, 1}, {1, 2}}},
    };
    for (const auto& c : cases) {
        SetUp();
        FillScreen('X');
        ConsoleAttr = 0x1E;
        MoveCursor(c.X, c.Y);
        Feed(c.Input);
        for (auto [x, y] : c.Blank) {
            EXPECT_EQ(CharAt(x, y), ' ') << c.Name << " at " << x << "," << y;
            EXPECT_EQ(testing::ScreenAttr(x, y), 0x1E) << c.Name << " at " << x << "," << y;
        }
        for (auto [x, y] : c.Kept) EXPECT_EQ(CharAt(x, y), 'X') << c.Name << " at " << x << "," << y;
        EXPECT_EQ(CursorX(), c.X) << c.Name;
        EXPECT_EQ(CursorY(), c.Y) << c.Name;
    }
}

TEST_F(InterpreterTest, EraseRegionRefusesRectanglesOffTheScreen) {
    FillScreen('X');
    EraseRegion(5, 5, 4, 5);
    EraseRegion(5, 6, 5, 5);
    EraseRegion(0, 1, 3, 1);
    EraseRegion(78, 25, 81, 25);
    EraseRegion(1, 25, 1, 26);
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(testing::ScreenText(y), std::string(80, 'X')) << y;
    EraseRegion(2, 3, 4, 3);
    EXPECT_EQ(testing::ScreenText(3, 1, 5), "X   X");
}

TEST_F(InterpreterTest, WritingTheBottomRightCellScrolls) {
    Feed("T" + E + "[25;80HZ");
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 25);
    EXPECT_EQ(CharAt(80, 24), 'Z');
    EXPECT_EQ(CharAt(80, 25), ' ');
    EXPECT_NE(CharAt(1, 1), 'T');
    Feed(E + "[25;1H\n");
    EXPECT_EQ(CharAt(80, 23), 'Z');
}

TEST_F(InterpreterTest, InsertAndDeleteLines) {
    for (int y = 1; y <= 25; ++y) ScreenCells[y - 1][0].Char = static_cast<uint8_t>('A' + y - 1);
    MoveCursor(5, 3);
    Feed(E + "[2M");
    EXPECT_EQ(CharAt(1, 3), 'E');
    EXPECT_EQ(CharAt(1, 25), ' ');
    Feed(E + "[1L");
    EXPECT_EQ(CharAt(1, 3), ' ');
    EXPECT_EQ(CharAt(1, 4), 'E');
    // No count is no lines, unlike the cursor moves.
    Feed(E + "[0M" + E + "[;M" + E + "[L");
    EXPECT_EQ(CharAt(1, 3), ' ');
    Feed(E + "[1M");
    EXPECT_EQ(CharAt(1, 3), 'E');
    EXPECT_EQ(CursorY(), 3);
    // A count far larger than the window blanks it from the cursor down.
    Feed(E + "[65535L");
    EXPECT_EQ(CharAt(1, 2), 'B');
    for (int y = 3; y <= 25; ++y) EXPECT_EQ(CharAt(1, y), ' ') << y;
}

TEST_F(InterpreterTest, BackspaceBlanksTheCellToTheLeft) {
    ConsoleAttr = 0x1E;
    Feed("ABCD\b");
    EXPECT_EQ(testing::ScreenText(1, 1, 5), "ABC  ");
    EXPECT_EQ(testing::ScreenAttr(4, 1), 0x1E);
    EXPECT_EQ(CursorX(), 4);
}

TEST_F(InterpreterTest, FormFeedClearsToBlackOnBlack) {
    FillScreen('X');
    Feed("\x0c");
    EXPECT_EQ(testing::ScreenText(13), std::string(80, ' '));
    EXPECT_EQ(testing::ScreenAttr(40, 13), 0x00);
    Feed("hidden");
    EXPECT_EQ(testing::ScreenAttr(1, 1), 0x00);
}

TEST_F(InterpreterTest, AreaCommandFillsFromTheCursorClippedToTheWindow) {
    MoveCursor(78, 24);
    Feed("\x16\x0d\x1e#\x02\x05");
    EXPECT_EQ(ConsoleAttr, 0x1E);
    for (int y : {24, 25})
        for (int x : {78, 79, 80}) {
            EXPECT_EQ(CharAt(x, y), '#') << x << "," << y;
            EXPECT_EQ(testing::ScreenAttr(x, y), 0x1E);
        }
    EXPECT_EQ(CharAt(77, 24), ' ');
    EXPECT_EQ(CursorX(), 78);
    EXPECT_EQ(CursorY(), 24);
    EXPECT_EQ(WindowRight, 80);
    EXPECT_EQ(WindowBottom, 25);
    EXPECT_FALSE(InSequence());
    Feed("\x16\x0d\x4f*\0\x05"s);
    EXPECT_EQ(CharAt(78, 24), '#');
    EXPECT_EQ(ConsoleAttr, 0x4F);
}

TEST_F(InterpreterTest, TabStopsAtTheEdgeOfANarrowWindow) {
    SetWindow(1, 1, 5, 25);
    Feed("\t");
    EXPECT_EQ(CursorX(), 5);
    SetWindow(1, 1, 80, 25);
}

TEST_F(InterpreterTest, InSequenceFollowsTheParser) {
    const std::pair<std::string, bool> cases[] = {
        {E, true},          {E + "[", true},       {E + "[1;2", true},   {E + "[1;2H", false},
        {E + "[M", true},   {E + "[MC\x1a", true}, {E + "[\"", true},    {"\x16", true},
        {"\x16\x01", true}, {"\x19x", true},       {"\x19x\x01", false}, {"\x16\x0d\x01\x02\x03", true},
        {"plain", false},   {"\x1a", false},
    };
    for (const auto& [input, expect] : cases) {
        SetUp();
        Feed(input);
        EXPECT_EQ(InSequence(), expect) << ::testing::PrintToString(input);
    }
}

// Every way of cutting a stream into calls gives the same screen as feeding
// it byte by byte.
// Cut anywhere into two blocks, the bytes leave what byte-by-byte feeding
// leaves, the record included. The block player hands a sequence's
// parameter list to the record only when something may read it or the block
// ends; an AVATAR code with a command letter reads it, in the same block or
// the next, and must find the slots the last sequence did not fill at 0 and
// the defaults the cursor commands gave it.
TEST_F(InterpreterTest, SequencesMaySplitAnywhere) {
    const std::string inputs[] = {
        E + "[1;33;44mHello" + E + "[5;10H" + E + "[7mX" + E + "[0m",
        "\x16\x01\x1e"
        "AB\x19Z\x04\x16\x08\x03\x03"
        "C\x16\x19\x02"
        "de\x03",
        E + "[\"q;\"2J" + E + "[3;3H\t\b" + E + "[s" + E + "[u" + E + "[K",
        std::string(100, 'W') + "\r\n" + E + "[25;75H" + std::string(12, 'q'),
        // Fewer parameters than before: the stale second slot is 0, and H
        // makes it 1.
        E + "[1;40H" + E + "[7A" + "\x16H" + "x",
        // R takes the two slots as the saved place: H gave the second its 1.
        E + "[2;3;4m" + E + "[5H" + "\x16R" + E + "[u" + "y",
        // A repeat or a goto after the sequence, then the letter.
        E + "[3;4H" + "\x19Q\x03" + "\x16H" + "z",
        E + "[5;6H" + "\x16\x08\x02\x03" + "\x16H" + "w",
        E + "[1;33;45m" + "\r\n\x19\n\x02" + "\x16m" + "v" + E + "[m" + "\x16m",
        E + "[4;9f" + E + "[2J" +
            "\x16"
            "f" +
            "u",
    };
    for (const auto& input : inputs) {
        SetUp();
        Feed(input);
        std::vector<Cell> whole(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
        int x = CursorX(), y = CursorY();
        uint8_t attr = ConsoleAttr;
        const InterpreterRecord record = Interpreter;
        for (size_t cut = 0; cut <= input.size(); ++cut) {
            SetUp();
            WriteCodes(std::string_view(input).substr(0, cut));
            WriteCodes(std::string_view(input).substr(cut));
            SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + ::testing::PrintToString(input));
            std::vector<Cell> split(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
            ASSERT_TRUE(std::equal(whole.begin(), whole.end(), split.begin(),
                                   [](Cell a, Cell b) { return a.Char == b.Char && a.Attr == b.Attr; }));
            ASSERT_EQ(CursorX(), x);
            ASSERT_EQ(CursorY(), y);
            ASSERT_EQ(ConsoleAttr, attr);
            ASSERT_TRUE(std::equal(std::begin(record.P), std::end(record.P), std::begin(Interpreter.P)));
            ASSERT_EQ(Interpreter.ParamCount, record.ParamCount);
            ASSERT_EQ(Interpreter.TextBuffer.View(), record.TextBuffer.View());
            ASSERT_EQ(Interpreter.SavedColumn, record.SavedColumn);
            ASSERT_EQ(Interpreter.SavedRow, record.SavedRow);
        }
    }
}

// Plain text, returns and line feeds are drawn by the interpreter's own fast
// path; in any window it must leave what the console's WriteChar leaves.
TEST_F(InterpreterTest, TextAndLineEndsDrawAsWriteCharDoes) {
    struct Window {
        int Left, Top, Right, Bottom;
    };
    const Window windows[] = {{1, 1, 80, 25}, {3, 4, 10, 8}, {1, 20, 80, 25}, {80, 25, 80, 25}};
    std::string text;
    for (int i = 0; i < 40; ++i)
        text +=
            std::string(static_cast<size_t>(i % 13), static_cast<char>('a' + i % 26)) + (i % 3 ? "\r\n" : "\n\n\n\r");
    text += std::string(30, '\n') + std::string(300, 'Z') + std::string(7, '\n') + "end";
    for (auto w : windows) {
        SetUp();
        FillScreen('.');
        SetWindow(w.Left, w.Top, w.Right, w.Bottom);
        for (char c : text) WriteChar(static_cast<uint8_t>(c));
        std::vector<Cell> expected(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
        int x = HardwareCursorX, y = HardwareCursorY;

        SetUp();
        FillScreen('.');
        SetWindow(w.Left, w.Top, w.Right, w.Bottom);
        WriteCodes(text);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), &ScreenCells[0][0],
                               [](Cell a, Cell b) { return a.Char == b.Char && a.Attr == b.Attr; }))
            << w.Left << "," << w.Top << " to " << w.Right << "," << w.Bottom;
        EXPECT_EQ(HardwareCursorX, x);
        EXPECT_EQ(HardwareCursorY, y);
        SetWindow(1, 1, 80, 25);
    }
}

// The block path keeps the parse state, the cursor and the colour in locals
// and carries the common codes out itself; on every input it must leave what
// byte-by-byte feeding leaves, in the full screen and in a smaller window.
TEST_F(InterpreterTest, BlockPathDrawsAsByteByByte) {
    std::string long_scroll;
    for (int i = 0; i < 520; ++i) {
        long_scroll += std::string(static_cast<size_t>(i % 90), static_cast<char>('a' + i % 26));
        long_scroll += i % 7 == 0 ? E + "[3" + std::to_string(i % 8) + "m" : "";
        long_scroll += i % 300 == 0 ? E + "[1;1H" + E + "[25;1H" : "";
        long_scroll += "\r\n";
    }
    // Runs off the bottom long enough to use up the room of the scrolling
    // image and ends soon after, so that its turn-around shows.
    std::string numbered_lines = E + "[25;1H";
    for (int i = 0; i < 230; ++i) numbered_lines += "line " + std::to_string(i) + "\r\n";
    const std::string inputs[] = {
        numbered_lines,
        E + "[1;33;44mA" + E + "[7mB" + E + "[1;31mC" + E + "[27mD" + E + "[0;5;2;22;25;24;4;47mE" + E + "[mF",
        E + "[7;7;0;7;1;2;3;4;5;6;7;8;9;37;46mX" + E + "[;;;;;;;;;;;;;41mY" + E + "[99999;70000mZ",
        E + "[5C" + "a" + E + "[C" + E + "[0C" + E + "[200C" + "b" + E + "[65535Cc",
        // An AVATAR code with a command letter acts on the last sequence's parameters.
        E + "[3;2H" + E + "[4C" +
            "\x16"
            "M" +
            E + "[0C" +
            "\x16"
            "C" +
            E + "[1;44m" +
            "\x16"
            "mZ" +
            E +
            "[2Kab\x16"
            "K",
        E + "[25;80H" + "xy" + E + "[H" + E + "[2J" + E + "[?7h" + E + "[=3h" + E + "[5\r" + "q",
        E + "[\"a;b\"m" + E + "[1" + E + "[2m" + E + "[3\x16\x01\x1fZ" + E + "[4\x19Q\x05" + E + "x",
        "\x16\x01\x4e"
        "ab\x16\x08\x05\x07"
        "c\x16\x08\x00\x05"
        "d\x16\x08\x19\x50"
        "e\x16\x08\x1a\x01"
        "f",
        "\x19\x01\x05\x19\x1a\x03\x19\x1b\x02\x19\x07\x02\x19\x0a\x03\x19\x0d\x01\x19\x09\x02\x19\x08\x01",
        E + "[24;70H" + "\x19\xdb\xff" + "\x19\xb1\x00" +
            "\x16\x02"
            "\x16\x07"
            "\x16\x19\x02"
            "ab\x03",
        long_scroll,
        E + "[25;1H" + std::string(2000, 'w') + E + "[2;2H" + std::string(40, '\n') + "\x16\x01\x17" + "\n\n\n",
    };
    struct Window {
        int Left, Top, Right, Bottom;
    };
    const Window windows[] = {{1, 1, 80, 25}, {5, 3, 40, 12}};
    for (bool returns : {false, true}) {
        for (auto w : windows) {
            for (const auto& input : inputs) {
                SCOPED_TRACE(returns ? "LF returns" : "LF only feeds");
                LineFeedReturns = returns;
                SetUp();
                FillScreen('.');
                SetWindow(w.Left, w.Top, w.Right, w.Bottom);
                Feed(input);
                std::vector<Cell> expected(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
                int x = HardwareCursorX, y = HardwareCursorY;
                uint8_t attr = ConsoleAttr;
                InterpreterState state = Interpreter.State;
                bool reverse = Interpreter.ReverseVideo;

                SetUp();
                FillScreen('.');
                SetWindow(w.Left, w.Top, w.Right, w.Bottom);
                WriteCodes(input);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), &ScreenCells[0][0], [](Cell a, Cell b) {
                    return a.Char == b.Char && a.Attr == b.Attr;
                })) << ::testing::PrintToString(input.substr(0, 60));
                EXPECT_EQ(HardwareCursorX, x);
                EXPECT_EQ(HardwareCursorY, y);
                EXPECT_EQ(ConsoleAttr, attr);
                EXPECT_EQ(Interpreter.State, state);
                EXPECT_EQ(Interpreter.ReverseVideo, reverse);
                SetWindow(1, 1, 80, 25);
            }
        }
    }
    LineFeedReturns = false;
}

// The block player writes a blank of the whole screen (a form feed, a
// scroll by the window's height or more) only when something next needs the
// cells. Each case leaves a blank pending and then writes text, scrolls part
// of the screen, takes the slow path, starts a pattern or ends the block;
// some first scroll often enough that the screen lies in the taller image.
// Played into a page, the rows that leave are those the bytes one by one
// hand over, in their colours: those of a pending blank, not the current
// colour, and a limit cuts them at the same row.
TEST_F(InterpreterTest, PendingScreenBlanksDrawAndDepartAsByteByByte) {
    const std::string tall = E + "[25;1H" + std::string(12, '\n');
    const std::string blank_1f = "\x16\x01\x1f\x19\x0a\x40";
    const std::string blank_2f = "\x16\x01\x2f\x19\x0a\xff";
    struct Case {
        const char* Name;
        std::string Input;
    };
    const Case cases[] = {
        {"form feed, then text", "ab\x0c" + E + "[1;33mhello"},
        {"a repeat of form feed, then a glyph repeat", "ab\x19\x0c\x03\x19\xdb\x05"},
        {"whole scrolls in two colours, then text", "xyz" + blank_1f + blank_2f + "\x16\x01\x1fq"},
        {"in the taller image, then text", tall + "row\r\n" + blank_1f + "text" + blank_2f},
        {"then a partial scroll", tall + "a" + blank_2f + E + "[25;1Hb\n\nc"},
        {"in the taller image, then a partial scroll", tall + "a" + blank_1f + E + "[25;1Hb\n\n\nc"},
        {"then the slow path", "ab" + blank_1f + E + "[3;5H" + E + "[1Kz" + E + "[2Ly"},
        {"then a form feed and the slow path", tall + blank_2f + "\x0c" + E + "[2;2H\x19\x08\x01" + E + "[K"},
        {"then a pattern", blank_1f +
                               "\x16\x19\x02"
                               "ab\x03" +
                               blank_2f + "\x16\x19\x03\x19\x0c\x01\x04"},
        {"erase in display, then a glyph",
         "ab" + E + "[1;44m" + E + "[2J" + E + "[2J" + E + "[32mc" + E + "[2J" + E + "[3C!"},
        {"in the taller image, erase in display, then a partial scroll",
         tall + "a\x16\x01\x1f" + E + "[2J\x16\x01\x2f" + E + "[25;1Hb\n\nc"},
        {"ending the block", "abc" + blank_2f},
        {"ending the block in the taller image", tall + "abc" + blank_1f + "\x0c"},
    };
    for (const auto& c : cases) {
        for (int limit : {500, 30}) {
            auto play = [&](bool block) {
                SetUp();
                FillScreen('.');
                DepartedRowStore departed;
                departed.Limit = limit;
                DepartedRows = &departed;
                if (block)
                    WriteCodes(c.Input);
                else
                    Feed(c.Input);
                DepartedRows = nullptr;
                std::vector<Cell> cells(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
                return std::make_tuple(cells, HardwareCursorX, HardwareCursorY, ConsoleAttr, departed.Chars,
                                       departed.Attrs, departed.Rows, departed.Cut);
            };
            SCOPED_TRACE(::testing::Message() << c.Name << ", at most " << limit << " rows kept");
            auto one_by_one = play(false);
            auto block = play(true);
            EXPECT_TRUE(std::equal(std::get<0>(block).begin(), std::get<0>(block).end(),
                                   std::get<0>(one_by_one).begin(),
                                   [](Cell a, Cell b) { return a.Char == b.Char && a.Attr == b.Attr; }));
            EXPECT_EQ(std::get<1>(block), std::get<1>(one_by_one));
            EXPECT_EQ(std::get<2>(block), std::get<2>(one_by_one));
            EXPECT_EQ(std::get<3>(block), std::get<3>(one_by_one));
            EXPECT_EQ(std::get<4>(block), std::get<4>(one_by_one));
            EXPECT_EQ(std::get<5>(block), std::get<5>(one_by_one));
            EXPECT_EQ(std::get<6>(block), std::get<6>(one_by_one));
            EXPECT_EQ(std::get<7>(block), std::get<7>(one_by_one));
        }
    }
    // 64 feeds from row 1 scroll by 40 (the screen and 15 blank rows leave),
    // then 255: the screen blank in 1F leaves whole, then 230 rows in 2F.
    SetUp();
    DepartedRowStore departed;
    departed.Limit = 500;
    DepartedRows = &departed;
    WriteCodes(blank_1f + blank_2f + "x");
    DepartedRows = nullptr;
    ASSERT_EQ(departed.Rows, 40 + 255);
    EXPECT_EQ(departed.Attrs[static_cast<size_t>((40 + ScreenHeight - 1) * ScreenWidth)], 0x1f);
    EXPECT_EQ(departed.Attrs[static_cast<size_t>((40 + ScreenHeight) * ScreenWidth)], 0x2f);
}

// A lead-in where a pattern wants its length starts a code of its own, on
// the block path as byte by byte (the block player takes a whole pattern
// at once).
TEST_F(InterpreterTest, ALeadInIsNoPatternLength) {
    const std::string input =
        std::string("\x16\x19\x16") + "B\xff" + "abc\x16\x19\x1b[1mX" + "\x16\x19\x19*\x03\x16\x19\x02\x19\x0a\x05";
    Feed(input);
    std::vector<Cell> expected(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
    int x = HardwareCursorX, y = HardwareCursorY;
    SetUp();
    WriteCodes(input);
    EXPECT_EQ(std::memcmp(expected.data(), ScreenCells, sizeof ScreenCells), 0);
    EXPECT_EQ(HardwareCursorX, x);
    EXPECT_EQ(HardwareCursorY, y);
}

// A repeat of a control code is carried out in one step where that comes to
// the same (LF as one scroll, CR and FF once, BS and TAB until the cursor
// stops): it must leave what the code written that many times leaves, on
// either path, with the line ends settled either way or still open.
TEST_F(InterpreterTest, RepeatedControlCodesDrawAsTheCodesOneByOne) {
    const uint8_t codes[] = {'\n', '\r', '\b', '\t', '\f', 0x01, 'x'};
    const int counts[] = {0, 1, 3, 24, 25, 200, 255};
    const char* const starts[] = {"[1;1H", "[12;40H", "[25;80H", "[24;75H"};
    enum LineEnds { Feeding, Returning, Open };
    for (uint8_t code : codes) {
        for (int count : counts) {
            for (const char* start : starts) {
                for (LineEnds ends : {Feeding, Returning, Open}) {
                    auto play = [&](const std::string& codes, bool block) {
                        SetUp();
                        FillScreen('.');
                        LineFeedReturns = ends == Returning;
                        LineEndsOpen = ends == Open;
                        Feed(E + start + E + "[1;44m");
                        if (block)
                            WriteCodes(codes);
                        else
                            Feed(codes);
                        std::vector<Cell> cells(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
                        std::string after = std::to_string(HardwareCursorX) + "," + std::to_string(HardwareCursorY) +
                                            " attr " + std::to_string(ConsoleAttr) + " returns " +
                                            std::to_string(LineFeedReturns) + " open " + std::to_string(LineEndsOpen);
                        return std::make_pair(cells, after);
                    };
                    auto one_by_one = play(std::string(static_cast<size_t>(count), static_cast<char>(code)), false);
                    std::string repeat = "\x19";
                    repeat += static_cast<char>(code);
                    repeat += static_cast<char>(count);
                    for (bool block : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "code " << int(code) << " x " << count << " from ESC" << start << ", line ends "
                                     << int(ends) << (block ? ", block" : ", byte by byte"));
                        auto repeated = play(repeat, block);
                        EXPECT_EQ(std::memcmp(repeated.first.data(), one_by_one.first.data(),
                                              sizeof(Cell) * one_by_one.first.size()),
                                  0);
                        EXPECT_EQ(repeated.second, one_by_one.second);
                    }
                }
            }
        }
    }
    LineFeedReturns = LineEndsOpen = false;
}

// The loader's block call ends before a SUB in the ground state, and takes
// a SUB inside a sequence as the sequence's byte.
TEST_F(InterpreterTest, BlockPathStopsAtSubOutsideASequence) {
    const struct {
        std::string Input;
        size_t Taken;
    } cases[] = {
        {"ab\x1a"
         "cd",
         2},
        {"\x1a", 0},
        {E + "[1\x1a"
             "x\x1a",
         5},
        {"\x16\x01\x1a"
         "z\x1a",
         4},
        {"\x19\x1a\x02"
         "\x1a",
         3},
        {"no end", 6},
    };
    for (const auto& c : cases) {
        SetUp();
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.Input.data());
        EXPECT_EQ(InterpretUntilSub(bytes, c.Input.size()), c.Taken) << ::testing::PrintToString(c.Input);
        EXPECT_FALSE(InSequence());
    }
}

TEST_F(InterpreterTest, BellChimesRising) {
    Feed("\x07");
    EXPECT_EQ(Log(), "stop, tone 600, pause 40, tone 800, pause 40, tone 1000, pause 40, stop");
    host.ToneLog.clear();
    Feed("\x19\x07\x02");
    EXPECT_EQ(Count("tone 600"), 2);
}

struct BellHost : ScriptedHost {
    bool Silent = true;
    int Bells = 0;
    bool SpeakerSilent() override { return Silent; }
    void RingBell() override { ++Bells; }
};

// Both beeps, the interpreter's chime and the console's own (WriteChar of
// BEL, used where a message window beeps), ring the terminal's bell once
// when there is no speaker to hear.
TEST(InterpreterBell, SilentSpeakerAlsoRingsTheTerminalBellOncePerBeep) {
    struct Case {
        const char* what;
        void (*beep)();
        size_t tone_events;
    };
    const Case cases[] = {
        {"chime", [] { WriteCodes("\x07"); }, 8u},
        {"console beep", [] { WriteChar(7); }, 3u},
    };
    for (const Case& c : cases)
        for (bool silent : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.what << (silent ? ", silent" : ", speaker"));
            BellHost host;
            host.Silent = silent;
            testing::ResetMachine(host);
            InterpreterStartup();
            c.beep();
            EXPECT_EQ(host.Bells, silent ? 1 : 0);
            EXPECT_EQ(host.ToneLog.size(), c.tone_events);
        }
}

TEST_F(InterpreterTest, MusicStringsPlayAndAnEscDropsThem) {
    Feed(E + "[MT120L4CDE\x0e");
    EXPECT_EQ(Count("tone 523"), 1);
    EXPECT_EQ(Count("tone 587"), 1);
    EXPECT_EQ(Count("tone 659"), 1);
    host.ToneLog.clear();
    Feed(E +
         "[MC\x1a"
         "D" +
         E + "[1;1H\x03");
    EXPECT_EQ(host.ToneLog.size(), 0u);
    EXPECT_EQ(CharAt(1, 1), 0x03);
    host.ToneLog.clear();
    Feed(E +
         "[MC\x1a"
         "D\x03");
    EXPECT_EQ(Count("tone 523"), 1);
    EXPECT_EQ(Count("tone 587"), 1);
}

// Patterns that build patterns as they replay: each level multiplies the
// work, so replays nest only so deep and hand back only so many bytes.
TEST_F(InterpreterTest, NestedPatternsStayBounded) {
    // The bytes that grow about tenfold a level, then more of them.
    std::string hostile = "\x16\x19\x03\x16\x19\x03\x02\x58";
    for (int i = 0; i < 6; ++i) hostile += hostile;
    Feed(hostile);
    EXPECT_EQ(Interpreter.ReplayDepth, 0);
    EXPECT_TRUE(ConsoleInvariantsHold());

    // A pattern of 25 patterns that each replay 51 patterns of 255 bells
    // would chime 325,125 times; the replay budget stops it much earlier.
    SetUp();
    std::string inner = "\x16\x19\x01\x07\xff";            // 255 bells
    std::string middle = "\x16\x19\x05" + inner + "\xff";  // 51 of those
    Feed("\x16\x19\x09" + middle + "\x19");                // 25 of those
    int chimes = Count("tone 600");
    EXPECT_GT(chimes, 0);
    EXPECT_LE(chimes, static_cast<int>(MaxReplayBytes));
    EXPECT_EQ(Interpreter.ReplayDepth, 0);

    // Once the budget is spent the next byte of input starts afresh.
    host.ToneLog.clear();
    Feed("\x16\x19\x01\x07\x02");
    EXPECT_EQ(Count("tone 600"), 2);
}

std::string Nest(const std::string& command, int levels) {
    std::string bytes = command;
    for (int i = 0; i < levels; ++i)
        bytes = "\x16\x19" + std::string(1, static_cast<char>(bytes.size())) + bytes + "\x01";
    return bytes;
}

TEST_F(InterpreterTest, PatternsNestAtMostFourDeep) {
    const std::string two_bells = "\x16\x19\x01\x07\x02";
    for (int levels = 0; levels <= 5; ++levels) {
        SetUp();
        Feed(Nest(two_bells, levels));
        EXPECT_EQ(Count("tone 600"), levels + 1 <= MaxReplayDepth ? 2 : 0) << levels << " levels around";
        EXPECT_FALSE(InSequence());
    }
}

}  // namespace
}  // namespace ruzoruda
