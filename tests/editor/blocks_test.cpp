// Blocks: Alt-M marks a rectangle, C, X, Del, F1-F10 and R act on it, Alt-P
// pastes the block buffer; page and screen agree after each.
#include <gtest/gtest.h>

#include <functional>

#include "editor/blocks.h"
#include "editor/canvas.h"
#include "editor/dialogs_support.h"
#include "editor/editor_session.h"
#include "editor/undo.h"
#include "platform/pc_keys.h"

namespace ruzoruda::testing {
namespace {

// The character F6 is expected to draw; the fill case looks for it in each cell of the marked
// block.
constexpr uint8_t SetOneF6 = 0xB3;

// Every cell differs from its neighbours; rows 13 to 24 in 0x1F.
void DrawPattern(EditorSession& s) {
    // This just queues keys; the page holds the pattern once the test calls Run, so Canvas must
    // not be read before that.
    for (int row = 1; row <= PageRows; ++row) {
        // The colour is picked once, ahead of row 13's text, and stays the drawing colour
        // afterwards. Fill and recolour rely on that.
        if (row == 13) s.Script().Extended(Scan::AltA).Extended(Scan::Right).Key(KeyChar::Enter);
        // Row r starts r % 26 characters into the alphabet row, so row 1 starts at its second
        // character and row 2 at its third. A block moved by one row or column therefore shows up
        // as wrong characters.
        std::string text = AlphabetRow().substr(row % 26) + AlphabetRow().substr(0, row % 26);
        s.Go(1, row).Script().Keys(text);
    }
}

struct Shape {
    const char* What;
    int Column, Row;  // where marking starts
    std::function<void(EditorSession&)> Stretch;
    // Left, top, right, bottom: counted from 1, both ends included, and in that order whichever
    // way the marking ran.
    PageRect Rect;
};

// In "backwards", marking starts at (20, 12) and goes two left and one up to (18, 11), so the
// starting cell is the bottom right corner of {18, 11, 20, 12}. "whole page" also runs from bottom
// right to top left.
const Shape Shapes[] = {
    {"1x1", 7, 4, [](EditorSession&) {}, {7, 4, 7, 4}},
    {"one row", 5, 3, [](EditorSession& s) { s.Script().Extended(Scan::End); }, {5, 3, 79, 3}},
    {"one column", 10, 24, [](EditorSession& s) { s.Script().Extended(Scan::PgUp); }, {10, 1, 10, 24}},
    {"whole page",
     79,
     24,
     [](EditorSession& s) { s.Script().Extended(Scan::Home).Extended(Scan::PgUp); },
     {1, 1, 79, 24}},
    {"backwards",
     20,
     12,
     [](EditorSession& s) { s.Script().Extended(Scan::Left).Extended(Scan::Left).Extended(Scan::Up); },
     {18, 11, 20, 12}},
};

// A model of the page that starts as a copy of Canvas and gets the same changes through Set and
// Paste, apart from the editor's own code.
struct Expected {
    Page Cells;
    ::testing::AssertionResult Matches() const {
        // The whole page is compared, not just the block, so a stray change outside the rectangle
        // fails too. The first difference ends the search.
        for (int row = 0; row < PageRows; ++row)
            for (int column = 0; column < PageColumns; ++column)
                if (Canvas.Chars[row][column] != Cells.Chars[row][column] ||
                    Canvas.Colors[row][column] != Cells.Colors[row][column])
                    return ::testing::AssertionFailure()
                           << "cell (" << column + 1 << ", " << row + 1 << "): " << int(Canvas.Chars[row][column])
                           << "/" << int(Canvas.Colors[row][column]) << ", expected " << int(Cells.Chars[row][column])
                           << "/" << int(Cells.Colors[row][column]);
        return PageMatchesScreen();
    }
    // A null ch or color leaves that half of the cells alone; recolouring passes no character and
    // so keeps the text.
    void Set(const PageRect& r, const uint8_t* ch, const uint8_t* color) {
        for (int row = r.Top; row <= r.Bottom; ++row)
            for (int column = r.Left; column <= r.Right; ++column) {
                if (ch) Cells.Chars[row - 1][column - 1] = *ch;
                if (color) Cells.Colors[row - 1][column - 1] = *color;
            }
    }
    // The rectangle of source pasted with its top-left corner at (column, row).
    void Paste(const Page& source, const PageRect& r, int column, int row) {
        for (int y = r.Top; y <= r.Bottom; ++y)
            for (int x = r.Left; x <= r.Right; ++x) {
                // With {18, 11, 20, 12} pasted at (40, 12), source cell (20, 12) lands on row 12 +
                // 12 - 11 = 13, column 40 + 20 - 18 = 42.
                int to_row = row + y - r.Top, to_column = column + x - r.Left;
                // Skips single cells past the edge, which keeps the indexes below inside the
                // arrays while the rest of the block is still pasted.
                if (to_row > PageRows || to_column > PageColumns) continue;
                Cells.Chars[to_row - 1][to_column - 1] = source.Chars[y - 1][x - 1];
                Cells.Colors[to_row - 1][to_column - 1] = source.Colors[y - 1][x - 1];
            }
    }
};

struct BlockOp {
    const char* What;
    std::function<void(EditorSession&)> Keys;  // ends the marking
    std::function<void(Expected&, const PageRect&)> Effect;
};

// Named objects because Set takes pointers. Drawing is the colour DrawPattern leaves selected, so
// filling or recolouring a block in rows 1 to 12 gives 0x1F there as well.
const uint8_t Blank = ' ', BlankColor = 7, Fill = SetOneF6, Drawing = 0x1F;

const BlockOp Ops[] = {
    {"copy", [](EditorSession& s) { s.Script().Keys("c"); }, [](Expected&, const PageRect&) {}},
    {"cut", [](EditorSession& s) { s.Script().Keys("X"); },
     [](Expected& e, const PageRect& r) { e.Set(r, &Blank, &BlankColor); }},
    {"erase", [](EditorSession& s) { s.Script().Extended(Scan::Del); },
     [](Expected& e, const PageRect& r) { e.Set(r, &Blank, &BlankColor); }},
    {"fill", [](EditorSession& s) { s.Script().Extended(Scan::F6); },
     [](Expected& e, const PageRect& r) { e.Set(r, &Fill, &Drawing); }},
    {"recolour", [](EditorSession& s) { s.Script().Keys("r"); },
     [](Expected& e, const PageRect& r) { e.Set(r, nullptr, &Drawing); }},
};

TEST(Blocks, EachOperationOnEachShapeChangesThePageAndTheScreenTogether) {
    for (const Shape& shape : Shapes)
        for (const BlockOp& op : Ops) {
            SCOPED_TRACE(std::string(shape.What) + ", " + op.What);
            EditorSession s;
            DrawPattern(s);
            s.Run();
            Expected e{Canvas};
            // A second copy, because e changes with the operation while the paste and undo checks
            // need the page as first drawn.
            const Page drawn = Canvas;
            // Drawing the pattern adds undo steps of its own, so later counts are relative to this
            // position.
            size_t steps = HistoryPosition();

            s.Go(shape.Column, shape.Row).Script().Extended(Scan::AltM);
            shape.Stretch(s);
            op.Keys(s);
            s.Continue();
            op.Effect(e, shape.Rect);
            EXPECT_TRUE(e.Matches());
            EXPECT_EQ(ScreenText(24, 1, 79), PageText(24));  // the hint is gone
            // Erase, fill and recolour must leave the buffer empty. The std::string makes this
            // compare text rather than pointers.
            EXPECT_EQ(BlockBuffer.Columns > 0, op.What == std::string("copy") || op.What == std::string("cut"));
            EXPECT_EQ(HistoryPosition(), steps + (op.What == std::string("copy") ? 0 : 1));

            // What was copied or cut pastes back at the cursor, cut at the edges.
            if (BlockBuffer.Columns > 0) {
                s.Go(40, 12).Script().Extended(Scan::AltP);
                s.Continue();
                // The source is drawn, not e: after a cut, e is already blank inside the
                // rectangle.
                e.Paste(drawn, shape.Rect, 40, 12);
                EXPECT_TRUE(e.Matches());
                EXPECT_EQ(CursorColumn, 40);
                EXPECT_EQ(CursorRow, 12);
            }
            // One undo step puts the page back as drawn.
            s.Script().Key(KeyChar::CtrlZ);
            // Cut and paste are two steps and need a second Ctrl-Z. Copy adds no step, so there
            // the first one undid the paste.
            if (BlockBuffer.Columns > 0 && op.What != std::string("copy")) s.Script().Key(KeyChar::CtrlZ);
            s.Continue();
            EXPECT_TRUE(Expected{drawn}.Matches());
        }
}

TEST(Blocks, PasteAtTheEdgesKeepsWhatFitsAndTheCursorStays) {
    struct Case {
        int Column, Row;
    };
    // The block is two columns by three rows. At (78, 23) it would reach row 25, and at (79, 1)
    // column 80; Expected::Paste drops whatever lies past the page.
    for (const Case& c : {Case{78, 23}, Case{79, 24}, Case{1, 24}, Case{79, 1}}) {
        SCOPED_TRACE(std::to_string(c.Column) + "," + std::to_string(c.Row));
        EditorSession s;
        DrawPattern(s);
        s.Go(2, 2)
            .Script()
            .Extended(Scan::AltM)
            .Extended(Scan::Down)
            .Extended(Scan::Down)
            .Extended(Scan::Right)
            .Keys("C");
        s.Run();
        Expected e{Canvas};
        const Page drawn = Canvas;
        s.Go(c.Column, c.Row).Script().Extended(Scan::AltP);
        s.Continue();
        e.Paste(drawn, {2, 2, 3, 4}, c.Column, c.Row);
        EXPECT_TRUE(e.Matches());
        EXPECT_EQ(CursorColumn, c.Column);
        EXPECT_EQ(CursorRow, c.Row);
    }
}

TEST(Blocks, PasteWithNothingCopiedOrPastTheLastCellBeeps) {
    EditorSession s;
    s.Script().Extended(Scan::AltP);
    s.Run();
    EXPECT_EQ(s.Beeps(), 1);
    // Copies one cell, so the second beep cannot come from an empty buffer.
    s.Script().Extended(Scan::AltM).Keys("c");
    s.Go(79, 24).Script().Keys("z").Extended(Scan::AltP);
    s.Continue();
    // Typing z in column 79 moves the cursor on to column 80, where there is no cell to paste
    // into.
    EXPECT_EQ(CursorColumn, 80);
    EXPECT_EQ(s.Beeps(), 2);
    EXPECT_EQ(HistoryPosition(), 1u);  // only the typed z changed the page
}

TEST(Blocks, MarkingShowsTheBlockReversedAndTheKeysOnRow24) {
    EditorSession s;
    DrawPattern(s);
    // The keys q, 1 and space are not block commands and must leave the marking open.
    s.Go(2, 2).Script().Extended(Scan::AltM).Extended(Scan::Right).Extended(Scan::Down).Keys("q1 ");
    s.Run();  // stops while marking
    EXPECT_EQ(ScreenText(24, 1, 6), "Block:");
    // Four by four cells take in the 2 by 2 block and a border around it, so marking too much is
    // caught as well.
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column) {
            bool marked = row >= 2 && row <= 3 && column >= 2 && column <= 3;
            uint8_t page = Canvas.Colors[row - 1][column - 1];
            EXPECT_EQ(ScreenAttr(column, row), marked ? MarkedColor(page) : page) << column << "," << row;
            EXPECT_EQ(ScreenCells[row - 1][column - 1].Char, Canvas.Chars[row - 1][column - 1]);
        }
    EXPECT_EQ(HardwareCursorX, 3);
    EXPECT_EQ(HardwareCursorY, 3);
    EXPECT_EQ(PositionField(), " 3, 3") << "the position follows the corner being moved";
}

TEST(Blocks, EscOrAltMEndMarkingWithoutAChange) {
    for (bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Alt-M");
        EditorSession s;
        DrawPattern(s);
        s.Run();
        const Page drawn = Canvas;
        const size_t steps = HistoryPosition();
        // Nothing typed while marking reaches the page.
        s.Go(2, 2).Script().Extended(Scan::AltM).Extended(Scan::PgDn).Extended(Scan::End).Keys("ab1 \r\t");
        if (esc)
            s.Script().Key(27);
        else
            s.Script().Extended(Scan::AltM);
        s.Continue();
        EXPECT_TRUE(Expected{drawn}.Matches());
        EXPECT_EQ(ScreenText(24, 1, 79), PageText(24));
        EXPECT_EQ(HistoryPosition(), steps);
        // Esc here ends just the marking and must not count as a request to quit.
        EXPECT_FALSE(LoopFlags.QuitRequested);
    }
}

TEST(Blocks, APasteWhileMarkingIsNoCommandAndIsDropped) {
    EditorSession s;
    DrawPattern(s);
    s.Run();
    const Page drawn = Canvas;
    // Typed by hand, x, c and r would cut, copy and recolour, so this text would act if it were
    // taken as keys.
    s.Go(2, 2).Script().Extended(Scan::AltM).Extended(Scan::Down).Wait(1).Paste("xcr text");
    s.Script().Wait(1).Key(27);
    s.Continue();
    EXPECT_TRUE(Expected{drawn}.Matches());
    // A copy leaves the page unchanged, so the page check alone would miss a c that got through.
    EXPECT_EQ(BlockBuffer.Columns, 0);
}

TEST(Blocks, MarkedColoursSwapAndStayVisible) {
    struct Case {
        uint8_t Page, Marked;
    };
    // Foreground and background trade places without their high bits: 0x1E has foreground 14,
    // which becomes background 6, and background 1 becomes the foreground, giving 0x61. Where both
    // would come out equal, as for 0x00 and 0x77, the result is 0x70.
    for (const Case& c : {Case{0x0F, 0x70}, Case{0x1E, 0x61}, Case{0x07, 0x70}, Case{0x00, 0x70}, Case{0x77, 0x70},
                          Case{0xCE, 0x64}, Case{0x4F, 0x74}})
        EXPECT_EQ(MarkedColor(c.Page), c.Marked) << int(c.Page);
}

}  // namespace
}  // namespace ruzoruda::testing
