/*
 * Drives the window stack, block moves, cell access, cursor and text mode calls, and checks them
 * through the display buffer, the result code and the pool totals. Opening a window saves the
 * cells and the cursor, and closing puts them back, last window first, so tests take a snapshot
 * beforehand and compare it after closing. Selecting a page turns cell and cursor calls towards
 * that page and makes window calls refuse. Tests that need a short pool or another display mode
 * start the machine themselves; the others use the fixture.
 */
#include <string>

#include "toolkit/windows.h"
#include "toolkit_fixture.h"

namespace ruzoruda::toolkit_test {
namespace {

using WindowsTest = ToolkitTest;

TEST_F(WindowsTest, CloseWindowPutsBackTheCellsAndTheCursor) {
    std::vector<Cell> before = Snapshot();
    SetCursorPosition(7, 9);
    CursorBig();
    // Colours 11 on 1 combine to 1 * 16 + 11 = 0x1B, the attribute checked inside the box. The
    // cursor is saved here too, so the move and CursorOff that follow must be undone by the close.
    OpenWindow(10, 5, 30, 12, 11, 1, 1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_EQ(At(10, 5).Char, 0xDA);
    EXPECT_EQ(At(15, 8).Char, ' ');
    EXPECT_EQ(At(15, 8).Attr, 0x1B);
    SetCursorPosition(20, 20);
    CursorOff();
    CloseWindow();
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(WindowDepth, 0);
    EXPECT_TRUE(SameCells(before, Snapshot()));
    CursorState cursor = GetCursorState();
    EXPECT_EQ(cursor.Column, 7);
    EXPECT_EQ(cursor.Row, 9);
    EXPECT_EQ(cursor.Top, 4);
    EXPECT_EQ(cursor.Bottom, 7);
    EXPECT_EQ(PoolLargestFree(), DefaultPoolSize - 8) << "everything given back";
}

TEST_F(WindowsTest, WindowsCloseInReverseOrder) {
    std::vector<Cell> before = Snapshot();
    OpenWindow(5, 5, 40, 15, 11, 1, 1);
    std::vector<Cell> with_first = Snapshot();
    // The two boxes overlap in columns 20 to 40 and rows 10 to 15. The second save therefore holds
    // part of the first window, and only closing in reverse order gives the right cells back.
    OpenWindow(20, 10, 60, 20, 14, 4, 2);
    CloseWindow();
    EXPECT_TRUE(SameCells(with_first, Snapshot()));
    CloseWindow();
    EXPECT_TRUE(SameCells(before, Snapshot()));
}

TEST_F(WindowsTest, ShadowLiesLeftAndBelowAndIsRestored) {
    std::vector<Cell> before = Snapshot();
    OpenWindow(10, 5, 20, 8, 11, 1, 6);
    EXPECT_EQ(At(10, 5).Char, 0xDA) << "style 6 frames in style 1";
    const uint8_t shadow = MakeAttr(8, 0);
    EXPECT_EQ(At(9, 5).Char, PatternCell(9, 5).Char) << "no shadow beside the top row";
    // The shadow starts one row below the window's top and ends one row below its bottom: rows 6
    // to 9 for a window on rows 5 to 8.
    for (int row = 6; row <= 9; ++row) {
        EXPECT_EQ(At(9, row).Char, 0xDB) << row;
        EXPECT_EQ(At(9, row).Attr, shadow) << row;
    }
    for (int x = 10; x <= 18; ++x) EXPECT_EQ(At(x, 9).Char, 0xDB) << x;
    EXPECT_EQ(At(19, 9).Char, PatternCell(19, 9).Char) << "the run stops at x2 - 2";
    EXPECT_EQ(At(20, 9).Char, PatternCell(20, 9).Char);
    WindowRecord* record = WindowStack[1];
    // The saved area is wider than the window, by one column on the left and one row below.
    // Without that the shadow would stay on the screen after the close.
    EXPECT_EQ(record->X1, 9);
    EXPECT_EQ(record->Y1, 5);
    EXPECT_EQ(record->X2, 20);
    EXPECT_EQ(record->Y2, 9);
    CloseWindow();
    EXPECT_TRUE(SameCells(before, Snapshot()));
}

TEST_F(WindowsTest, ShadowStyleAtTheLeftEdgeDrawsNoShadow) {
    // With x1 = 1 the shadow would need column 0. It is left out as a whole, the row below
    // included, and the saved area stays that of the window.
    OpenWindow(1, 5, 20, 8, 11, 1, 7);
    EXPECT_EQ(At(1, 5).Char, 0xC9) << "style 7 frames in style 2";
    EXPECT_EQ(At(1, 9).Char, PatternCell(1, 9).Char);
    EXPECT_EQ(At(2, 9).Char, PatternCell(2, 9).Char);
    WindowRecord* record = WindowStack[1];
    EXPECT_EQ(record->X1, 1);
    EXPECT_EQ(record->Y2, 8);
}

TEST_F(WindowsTest, ShadowedWindowOnTheBottomRowIsClippedToTheScreen) {
    std::vector<Cell> before = Snapshot();
    // The shadow's row would be 26, so the saved area ends at row 25. The left part of the shadow
    // is still drawn down to that row.
    OpenWindow(10, 20, 80, 25, 11, 1, 5);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(WindowStack[1]->Y2, 25);
    EXPECT_EQ(At(9, 25).Char, 0xDB);
    CloseWindow();
    EXPECT_TRUE(SameCells(before, Snapshot()));
}

TEST_F(WindowsTest, EleventhWindowIsDrawnButNotPushed) {
    for (int i = 0; i < MaxWindows - 1; ++i) OpenWindow(1 + i, 1 + i, 20 + i, 5 + i, 11, 1, 1);
    std::vector<Cell> with_nine = Snapshot();
    // This one continues the loop's series at i = 9 and fills the stack. It is opened separately
    // so that the snapshot before it shows what its close must bring back.
    OpenWindow(10, 10, 29, 14, 11, 1, 1);
    OpenWindow(50, 15, 70, 24, 14, 4, 2);
    EXPECT_EQ(ToolkitResult, ToolkitCode::WindowStackFull);
    EXPECT_EQ(WindowDepth, MaxWindows);
    EXPECT_EQ(At(50, 15).Char, 0xC9);
    CloseWindow();  // closes the tenth
    EXPECT_EQ(WindowDepth, MaxWindows - 1);
    EXPECT_EQ(At(50, 15).Char, 0xC9) << "the unsaved box stays";
    std::vector<Cell> after = Snapshot();
    // Outside the eleventh box the screen must match the nine-window snapshot. The index is turned
    // back into 1-based coordinates, so 80 becomes (1, 2). Style 2 casts no shadow, so the box
    // covers just its own rectangle.
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
        int x = i % ScreenWidth + 1, y = i / ScreenWidth + 1;
        bool in_eleventh = x >= 50 && x <= 70 && y >= 15 && y <= 24;
        if (!in_eleventh) {
            EXPECT_EQ(after[i].Char, with_nine[i].Char) << x << "," << y;
        }
    }
}

TEST_F(WindowsTest, CloseOnAnEmptyStackDoesNothing) {
    std::vector<Cell> before = Snapshot();
    // 99 shows whether the call sets the result at all: closing with nothing open counts as
    // success, not as a refusal.
    ToolkitResult = 99;
    CloseWindow();
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(WindowDepth, 0);
    EXPECT_TRUE(SameCells(before, Snapshot()));
}

TEST_F(WindowsTest, WindowsAreRefusedWhileAPageIsSelected) {
    OpenWindow(10, 5, 20, 8, 11, 1, 1);
    CreateScreenPage(2, 25);
    SelectScreenPage(2);
    std::vector<Cell> before = Snapshot();
    CursorState page_cursor = GetCursorState();
    // The refusal comes before anything is drawn or pushed. The close is refused as well, so the
    // window opened earlier stays on the stack and on the display while page 2 is selected.
    OpenWindow(30, 5, 40, 8, 11, 1, 1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::PageIsTarget);
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_EQ(PageSlot[2]->Cells[0].Char, ' ') << "nothing drawn on the page either";
    CloseWindow();
    EXPECT_EQ(ToolkitResult, ToolkitCode::PageIsTarget);
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_TRUE(SameCells(before, Snapshot()));
    EXPECT_EQ(GetCursorState().Column, page_cursor.Column);
}

// Refusals for memory: the box is still drawn, the stack and the pool are as
// they were.
TEST(WindowsMemory, ShortPoolRefusesWithCode3) {
    const size_t pools[] = {8, 64};  // no room for the record; room for the record only
    for (size_t pool : pools) {
        SCOPED_TRACE(pool);
        ScriptedHost host;
        StartToolkit(host, pool);
        size_t free_before = PoolFreeTotal();
        // The box covers 10 by 5 cells, 100 bytes, which the 64-byte pool cannot hold. There the
        // record is allocated first and must be given back when the cells find no room, or the
        // free total would shrink.
        OpenWindow(10, 5, 19, 9, 11, 1, 1);
        EXPECT_EQ(ToolkitResult, ToolkitCode::OutOfMemory);
        EXPECT_EQ(WindowDepth, 0);
        EXPECT_EQ(PoolFreeTotal(), free_before);
        EXPECT_EQ(At(10, 5).Char, 0xDA);
        // Nothing was pushed, so this close meets an empty stack and leaves the unsaved box where
        // it is.
        CloseWindow();
        EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
        EXPECT_EQ(At(10, 5).Char, 0xDA);
    }
}

TEST_F(WindowsTest, MoveScreenBlockUpLeavesBlanksInTheOldColours) {
    // Rows 2 to 24 move to rows 1 to 23. Row 24 is the only one left behind: it gets blanks but
    // keeps its attributes. Row 25 lies outside the block and must not change.
    MoveScreenBlock(1, 2, 80, 24, 1, 1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    for (int x : {1, 40, 80}) {
        EXPECT_EQ(At(x, 1).Char, PatternCell(x, 2).Char);
        EXPECT_EQ(At(x, 23).Attr, PatternCell(x, 24).Attr);
        EXPECT_EQ(At(x, 24).Char, ' ');
        EXPECT_EQ(At(x, 24).Attr, PatternCell(x, 24).Attr);
        EXPECT_EQ(At(x, 25).Char, PatternCell(x, 25).Char);
    }
}

TEST_F(WindowsTest, MoveScreenBlockDownOverlapping) {
    // Source and target share rows 6 to 23. Copying row by row from the top would repeat row 5 all
    // the way down, so the block goes through a copy in the pool.
    MoveScreenBlock(1, 5, 80, 23, 1, 6);
    for (int y = 6; y <= 24; ++y) EXPECT_EQ(At(3, y).Char, PatternCell(3, y - 1).Char) << y;
    EXPECT_EQ(At(3, 5).Char, ' ');
    EXPECT_EQ(At(3, 5).Attr, PatternCell(3, 5).Attr);
    EXPECT_EQ(PoolLargestFree(), DefaultPoolSize - 8) << "the copy is given back";
}

TEST_F(WindowsTest, MoveScreenBlockKeepsToTheTarget) {
    // A block hanging over the bottom and right edges moves only its part
    // on the screen, and only to where the screen is.
    MoveScreenBlock(70, 20, 90, 30, 75, 23);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(At(75, 23).Char, PatternCell(70, 20).Char);
    EXPECT_EQ(At(80, 25).Char, PatternCell(75, 22).Char);
    EXPECT_EQ(At(70, 20).Char, ' ');
    // The distance is worked out before the cut: 1 - (-5) = 6 in both directions. Cell (1, 1)
    // therefore goes to (7, 7), although the call names (1, 1) as the target.
    MoveScreenBlock(-5, -5, 3, 3, 1, 1);
    EXPECT_EQ(At(1, 1).Char, ' ') << "(-5, -5) lies off the screen: the block starts at (1, 1) and moves to (7, 7)";
    EXPECT_EQ(At(7, 7).Char, PatternCell(1, 1).Char);
}

TEST(WindowsMemory, MoveScreenBlockRefusedWithCode9ChangesNothing) {
    ScriptedHost host;
    StartToolkit(host, 1000);
    std::vector<Cell> before = Snapshot();
    // 23 rows need a copy of 23 * 80 * 2 = 3680 bytes, more than the pool has. The refusal must
    // come before the first cell is changed, since a half-moved block could not be put back.
    MoveScreenBlock(1, 2, 80, 24, 1, 1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::NoRoomToMove);
    EXPECT_TRUE(SameCells(before, Snapshot()));
    MoveScreenBlock(1, 2, 10, 3, 1, 1);  // 40 bytes fit
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
}

TEST_F(WindowsTest, ReadCellReadsTheWriteTarget) {
    CellRead cell = ReadCell(12, 7);
    EXPECT_EQ(cell.Char, PatternCell(12, 7).Char);
    EXPECT_EQ(cell.Attr, PatternCell(12, 7).Attr);
    CreateScreenPage(1, 25);
    SelectScreenPage(1);
    // The attribute is background times 16 plus text colour: 2 * 16 + 10 = 0x2A. The display cell
    // at the same place keeps its pattern, so both reads must have come from the page.
    PutText(12, 7, 10, 2, "Q");
    EXPECT_EQ(ReadCellChar(12, 7), 'Q');
    EXPECT_EQ(ReadCellAttr(12, 7), 0x2A);
    EXPECT_EQ(At(12, 7).Char, PatternCell(12, 7).Char);
    SelectScreenPage(0);
    EXPECT_EQ(ReadCellChar(12, 7), PatternCell(12, 7).Char);
    EXPECT_EQ(ReadCellChar(1, 26), ' ') << "off the buffer reads a blank";
}

// Mode 7 uses its own lines for the normal and the big cursor. The hidden cursor is 14 over 0 in
// both modes, a start below its end.
TEST(WindowsCursor, ShapesForEachDisplay) {
    const struct {
        uint16_t Mode;
        void (*Shape)();
        uint8_t Top, Bottom;
    } cases[] = {
        {3, CursorNormal, 6, 7},   {3, CursorBig, 4, 7},  {3, CursorOff, 14, 0},
        {7, CursorNormal, 12, 13}, {7, CursorBig, 8, 13}, {7, CursorOff, 14, 0},
    };
    for (const auto& c : cases) {
        ScriptedHost host;
        StartToolkit(host, DefaultPoolSize, c.Mode);
        c.Shape();
        EXPECT_EQ(CursorTopLine, c.Top) << c.Mode;
        EXPECT_EQ(CursorBottomLine, c.Bottom) << c.Mode;
    }
}

// While a page is selected, its record takes the position and shape, and GetCursorState reads them
// from there. The display keeps (5, 6) and the normal shape set before the selection.
TEST_F(WindowsTest, CursorOperationsOnASelectedPageLeaveTheHardwareCursorAlone) {
    SetCursorPosition(5, 6);
    CursorNormal();
    CreateScreenPage(3, 25);
    SelectScreenPage(3);
    SetCursorPosition(30, 20);
    CursorBig();
    EXPECT_EQ(HardwareCursorX, 5);
    EXPECT_EQ(HardwareCursorY, 6);
    EXPECT_EQ(CursorTopLine, 6);
    EXPECT_EQ(PageSlot[3]->CursorColumn, 30);
    EXPECT_EQ(PageSlot[3]->CursorRow, 20);
    EXPECT_EQ(PageSlot[3]->CursorTop, 4);
    CursorState state = GetCursorState();
    EXPECT_EQ(state.Column, 30);
    EXPECT_EQ(state.Bottom, 7);
}

TEST_F(WindowsTest, HardwareCursorNeverLeavesTheScreen) {
    SetCursorPosition(10, 10);
    // Each pair is one step off a single edge. Such a position is ignored, not pulled to the edge:
    // (81, 5) leaves the cursor at (10, 10) and does not move it to (80, 5).
    for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
        SetCursorPosition(x, y);
        EXPECT_EQ(HardwareCursorX, 10);
        EXPECT_EQ(HardwareCursorY, 10);
    }
    SetCursorPosition(80, 25);
    EXPECT_TRUE(ConsoleInvariantsHold());
}

TEST_F(WindowsTest, CopiesOfNoCellsCopyNothing) {
    for (bool wait : {false, true}) {
        RetraceWait = wait;
        Cell source{'x', 1}, destination{'y', 2};
        // A count of 0 must copy nothing with the retrace wait off or on; a loop that tests its
        // count after the first cell would fail here. The copy of one cell shows that the same
        // setup does copy when asked.
        CopyFromScreen(&source, &destination, 0);
        CopyToScreen(&source, &destination, 0);
        EXPECT_EQ(destination.Char, 'y');
        CopyToScreen(&source, &destination, 1);
        EXPECT_EQ(destination.Char, 'x');
    }
}

TEST_F(WindowsTest, StartupModeAndShapeComeBack) {
    SetCursorShape(3, 5);
    CurrentTextMode = 0x0103;
    // Mode and shape are recorded here, so both are set before this call. CursorOff and
    // ResetTextMode then change them, which gives RestoreStartupMode something to undo.
    InitWindowToolkit();
    EXPECT_EQ(StartMode, 0x0103);
    CursorOff();
    ResetTextMode();
    EXPECT_EQ(CurrentTextMode, 3) << "the font flag is cleared";
    EXPECT_EQ(ScreenRows, 25);
    RestoreStartupMode();
    EXPECT_EQ(CurrentTextMode, 0x0103);
    EXPECT_EQ(CursorTopLine, 3);
    EXPECT_EQ(CursorBottomLine, 5);
    EXPECT_EQ(At(40, 12).Char, ' ') << "the mode change clears the screen";
}

TEST_F(WindowsTest, StartupFreesWhatTheLastRunHeld) {
    OpenWindow(10, 5, 30, 12, 11, 1, 1);
    OpenWindow(20, 8, 40, 15, 11, 1, 1);
    InitWindowToolkit();
    EXPECT_EQ(WindowDepth, 0);
    EXPECT_EQ(PoolLargestFree(), DefaultPoolSize - 8);

    // A pool reset under open windows: the old blocks are dropped, and the
    // block now at their place stays taken.
    OpenWindow(10, 5, 30, 12, 11, 1, 1);
    // The window records still point into the pool as it was before this reset. Freeing them in
    // InitWindowToolkit could release the new 100-byte block, which is why the free total must
    // stay the same.
    PoolInit(DefaultPoolSize);
    void* block = PoolAllocate(100);
    size_t free_with_block = PoolFreeTotal();
    InitWindowToolkit();
    EXPECT_EQ(WindowDepth, 0);
    EXPECT_EQ(PoolFreeTotal(), free_with_block);
    PoolFree(block);
}

}  // namespace
}  // namespace ruzoruda::toolkit_test
