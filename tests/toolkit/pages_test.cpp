/*
 * Drives the screen-page calls and reads the shared toolkit state back: the result code, the slot
 * table, the selected page, the display buffer and the pool totals. A machine is started on a
 * scripted host, through the fixture or with a pool size or mode of the test's own, and its
 * display is filled with a known pattern. Pages are created, drawn on while selected, then shown
 * or restored, and the display is compared with the page or the pattern. Writes go to whichever
 * page is selected, so the display (page 0) must be selected again before output is expected
 * there.
 */
#include <string>

#include "toolkit/pages.h"
#include "toolkit_fixture.h"

namespace ruzoruda::toolkit_test {
namespace {

using PagesTest = ToolkitTest;

// A page whose every cell tells its own place: 'a' + row on column 1.. and
// the column number in the attribute.
void DrawRecognisablePage(int n, int rows) {
    // The page has to exist before it can be selected. Page 0 is selected again at the end, so
    // callers go on with the display as their target and its pattern still whole.
    CreateScreenPage(n, rows);
    SelectScreenPage(n);
    for (int y = 1; y <= rows; ++y)
        for (int x = 1; x <= ScreenWidth; ++x)
            PutCells(x, y, static_cast<uint8_t>(x), CharText(static_cast<uint8_t>('a' + (y - 1) % 26)));
    SelectScreenPage(0);
}

// Compares both halves of the cell, because the letter gives the row and the attribute the column.
// Page cell (6, 3) must read 'c' with attribute 6. Rows 26 apart, such as 1 and 27, look alike.
bool ShowsPageCell(int screen_x, int screen_y, int page_x, int page_y) {
    Cell cell = At(screen_x, screen_y);
    return cell.Char == 'a' + (page_y - 1) % 26 && cell.Attr == page_x;
}

size_t CountPauses(const ScriptedHost& host, const std::string& entry) {
    size_t n = 0;
    for (const std::string& logged : host.ToneLog) n += logged == entry;
    return n;
}

TEST_F(PagesTest, SaveAndRestoreTheDisplayAndCursor) {
    std::vector<Cell> before = Snapshot();
    SetCursorPosition(33, 4);
    CursorBig();
    SaveScreenPage(1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    // Cells, position and shape are all changed here, so the checks below pass only if the restore
    // brings back each of them.
    ClearArea(1, 1, 80, 25, 7, 0);
    SetCursorPosition(1, 1);
    CursorOff();
    RestoreScreenPage(1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_TRUE(SameCells(before, Snapshot()));
    EXPECT_EQ(HardwareCursorX, 33);
    EXPECT_EQ(HardwareCursorY, 4);
    EXPECT_EQ(CursorTopLine, 4);
    EXPECT_EQ(CursorBottomLine, 7);
}

TEST_F(PagesTest, SaveReusesASlotOfTheSameRowsAndReplacesOneOfOthers) {
    SaveScreenPage(2);
    ScreenPage* first = PageSlot[2];
    size_t free_after_first = PoolFreeTotal();
    // The text makes cell 0 an 's' where the first save held the pattern's 'C'. The same pointer
    // and free total then show that the new cells went into the old page.
    FillPattern();
    PutText(1, 1, 7, 0, "second");
    SaveScreenPage(2);
    EXPECT_EQ(PageSlot[2], first);
    EXPECT_EQ(PoolFreeTotal(), free_after_first);
    EXPECT_EQ(PageSlot[2]->Cells[0].Char, 's');

    // A save takes its row count from ScreenRows. 24 rows need 24 * 80 * 2 = 3840 bytes against
    // 4000 for 25 rows, so 160 more bytes are free once the old page is released.
    ScreenRows = 24;
    SaveScreenPage(2);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(PageSlot[2]->Rows, 24);
    EXPECT_EQ(PoolFreeTotal(), free_after_first + 160) << "the 25-row page was given back";
}

TEST(PagesMemory, RefusedReplacementLeavesTheSlotEmpty) {
    ScriptedHost host;
    StartToolkit(host, 4200);  // one page of 25 rows and no more
    // These 10 rows take 1600 bytes of cells, too much to leave 4000 for a full save. Once slot 1
    // is disposed of, the same save succeeds.
    CreateScreenPage(1, 10);
    SaveScreenPage(2);
    EXPECT_EQ(ToolkitResult, ToolkitCode::OutOfMemory);
    EXPECT_EQ(PageSlot[2], nullptr);
    DisposeScreenPage(1);
    SaveScreenPage(2);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);

    // With slot 3 holding most of the pool, a 10-row page in place of the
    // 4-row page of slot 2 frees that page and then finds too little room.
    DisposeScreenPage(2);
    // 20 rows take 3200 bytes and leave less than 1000. 4 rows need 640 and fit; 10 rows need 1600
    // and do not, even with the 640 back.
    CreateScreenPage(3, 20);
    CreateScreenPage(2, 4);
    CreateScreenPage(2, 10);
    EXPECT_EQ(ToolkitResult, ToolkitCode::OutOfMemory);
    EXPECT_EQ(PageSlot[2], nullptr);
    std::vector<Cell> before = Snapshot();
    RestoreScreenPage(2);
    EXPECT_EQ(ToolkitResult, ToolkitCode::NoPageToShow);
    EXPECT_TRUE(SameCells(before, Snapshot()));
}

TEST(PagesMemory, NoRoomForTheRecordRefusesWithCode3) {
    ScriptedHost host;
    // After the pool's own 8 bytes only 8 are left, too few for a page record. The same 8 at the
    // end show that neither refusal kept any memory.
    StartToolkit(host, 16);
    SaveScreenPage(1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::OutOfMemory);
    CreateScreenPage(1, 25);
    EXPECT_EQ(ToolkitResult, ToolkitCode::OutOfMemory);
    EXPECT_EQ(PageSlot[1], nullptr);
    EXPECT_EQ(PoolLargestFree(), 8u);
}

// The code depends on the call and not on the reason: an empty slot and slot 11 both give 7 on
// restore, but 4 on select. Number 0 is refused by save and show, while select accepts it as the
// display.
TEST_F(PagesTest, RefusalCodesForEmptySlotsAndNumbersOffTheRange) {
    const struct {
        const char* Name;
        void (*Call)();
        int Code;
    } cases[] = {
        {"save 0", [] { SaveScreenPage(0); }, 1},
        {"save 11", [] { SaveScreenPage(11); }, 1},
        {"create -1", [] { CreateScreenPage(-1, 25); }, 1},
        {"create 11", [] { CreateScreenPage(11, 25); }, 1},
        {"restore empty", [] { RestoreScreenPage(4); }, 7},
        {"restore 11", [] { RestoreScreenPage(11); }, 7},
        {"show empty", [] { ShowScreenPage(4, 0); }, 7},
        {"show 0", [] { ShowScreenPage(0, 1); }, 7},
        {"area empty", [] { ShowPageArea(4, 1, 1, 10, 10, 1, 1); }, 7},
        {"area 12", [] { ShowPageArea(12, 1, 1, 10, 10, 1, 1); }, 7},
        {"dispose empty", [] { DisposeScreenPage(4); }, 6},
        {"dispose -1", [] { DisposeScreenPage(-1); }, 6},
        {"select empty", [] { SelectScreenPage(4); }, 4},
        {"select 11", [] { SelectScreenPage(11); }, 4},
        {"select 0", [] { SelectScreenPage(0); }, 0},
    };
    std::vector<Cell> before = Snapshot();
    for (const auto& c : cases) {
        // 99 is none of the expected codes, so a call that sets no result cannot pass on the code
        // left by the case before it.
        ToolkitResult = 99;
        c.Call();
        EXPECT_EQ(ToolkitResult, c.Code) << c.Name;
        EXPECT_EQ(ActivePage, 0) << c.Name;
    }
    EXPECT_TRUE(SameCells(before, Snapshot()));
}

TEST_F(PagesTest, CreatedPageIsBlankYellowOnBlackAndStaysUnseen) {
    CreateScreenPage(5, 25);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(ActivePage, 0);
    EXPECT_EQ(WriteTarget, &ScreenCells[0][0]);
    ScreenPage& page = *PageSlot[5];
    for (int i : {0, 1000, 25 * 80 - 1}) {
        EXPECT_EQ(page.Cells[i].Char, ' ');
        EXPECT_EQ(page.Cells[i].Attr, 0x0E);
    }
    EXPECT_EQ(page.CursorColumn, 1);
    EXPECT_EQ(page.CursorRow, 1);
    EXPECT_EQ(page.CursorTop, 6);
    EXPECT_EQ(page.CursorBottom, 7);
    EXPECT_EQ(At(1, 1).Char, PatternCell(1, 1).Char);

    ScriptedHost mono;
    StartToolkit(mono, DefaultPoolSize, 7);
    CreateScreenPage(5, 25);
    EXPECT_EQ(PageSlot[5]->CursorTop, 12);
    EXPECT_EQ(PageSlot[5]->CursorBottom, 13);
}

TEST_F(PagesTest, WritesGoToTheSelectedPageUntilItIsDisposed) {
    CreateScreenPage(1, 25);
    SelectScreenPage(1);
    EXPECT_EQ(ActivePage, 1);
    PutText(1, 1, 15, 1, "unseen");
    EXPECT_EQ(At(1, 1).Char, PatternCell(1, 1).Char);
    EXPECT_EQ(PageSlot[1]->Cells[0].Char, 'u');
    // Disposal of the selected page must also send the write target back to the display; otherwise
    // the next PutText would write into freed memory.
    DisposeScreenPage(1);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_EQ(ActivePage, 0);
    EXPECT_EQ(PageSlot[1], nullptr);
    PutText(1, 1, 15, 1, "shown");
    EXPECT_EQ(testing::ScreenText(1, 1, 5), "shown");
    EXPECT_EQ(PoolLargestFree(), DefaultPoolSize - 8);
}

TEST_F(PagesTest, SelectedPageWritesStayInsideAShortPage) {
    CreateScreenPage(1, 3);
    SelectScreenPage(1);
    // Row 3 is the page's last and has three columns left, so "abc" fits and "def" would run past
    // the cells. The calls after it name 25 rows where the page has 3.
    PutCells(78, 3, 7, "abcdef");
    ClearArea(1, 1, 80, 25, 7, 0);
    DrawBox(1, 1, 80, 25, 7, 0, 1);
    MoveScreenBlock(1, 1, 80, 25, 1, 2);
    EXPECT_EQ(ReadCellChar(1, 4), ' ');
    SelectScreenPage(0);
    EXPECT_EQ(At(1, 4).Char, PatternCell(1, 4).Char);
}

struct Effect {
    int Number;
    int Pauses;
    // where page cell (px, py) is on the screen after the first step
    int FirstScreenX, FirstScreenY, FirstPageX, FirstPageY;
};

// Records the screen at the first pause of an effect.
struct SnapshotHost : ScriptedHost {
    std::vector<Cell> AtFirstPause;
    // Takes the picture before the pause is passed on, and only while none is held. It is not
    // cleared again, so each effect needs a host of its own.
    void Sleep(int ms) override {
        if (AtFirstPause.empty()) AtFirstPause = Snapshot();
        ScriptedHost::Sleep(ms);
    }
};

TEST(PagesShow, EachEffectRevealsTheWholePageFromItsEdge) {
    const Effect effects[] = {
        {0, 25, 1, 25, 1, 1},  // rises: page row 1 first appears on row 25
        {1, 25, 1, 1, 1, 25},  // drops: page row 25 first appears on row 1
        {2, 0, 80, 1, 1, 1},   // from the right
        {3, 0, 1, 1, 80, 1},   // from the left
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.Number);
        SnapshotHost host;
        StartToolkit(host);
        DrawRecognisablePage(1, 25);
        // Display and page get different cursors, so finding (44, 11) at the end proves that the
        // shown page's cursor became the hardware cursor.
        SetCursorPosition(3, 3);
        SelectScreenPage(1);
        SetCursorPosition(44, 11);
        SelectScreenPage(0);
        // Entries from the setup are dropped, so the size check below also catches anything logged
        // besides the 50 ms pauses.
        host.ToneLog.clear();
        ShowScreenPage(1, e.Number);
        EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
        EXPECT_EQ(CountPauses(host, "pause 50"), static_cast<size_t>(e.Pauses));
        EXPECT_EQ(host.ToneLog.size(), static_cast<size_t>(e.Pauses));
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) ASSERT_TRUE(ShowsPageCell(x, y, x, y)) << x << "," << y;
        EXPECT_EQ(HardwareCursorX, 44);
        EXPECT_EQ(HardwareCursorY, 11);
        if (e.Pauses) {
            Cell first = host.AtFirstPause[(e.FirstScreenY - 1) * 80 + e.FirstScreenX - 1];
            EXPECT_EQ(first.Char, 'a' + (e.FirstPageY - 1) % 26);
            // Samples column 1 of the edge the effect reaches last: index 0 when the page rises,
            // 24 * 80 = 1920 when it drops. The pattern holds attributes 8 and 32 there, while
            // page column 1 would bring 1.
            Cell untouched = host.AtFirstPause[(e.FirstScreenY == 25 ? 0 : 24) * 80];
            EXPECT_NE(untouched.Attr, 1) << "the rest of the screen is not yet the page";
        }
    }
}

TEST_F(PagesTest, UnknownEffectOnlySetsTheCursor) {
    DrawRecognisablePage(1, 25);
    std::vector<Cell> before = Snapshot();
    SelectScreenPage(1);
    SetCursorPosition(9, 8);
    SelectScreenPage(0);
    ShowScreenPage(1, 4);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_TRUE(SameCells(before, Snapshot()));
    EXPECT_EQ(HardwareCursorX, 9);
    EXPECT_EQ(HardwareCursorY, 8);
}

TEST_F(PagesTest, ShortAndTallPagesStayInsideTheBuffers) {
    DrawRecognisablePage(1, 10);
    // Code that took 25 rows for granted in any of the four effects would read beyond the page's
    // 10 rows.
    for (int effect = 0; effect <= 3; ++effect) ShowScreenPage(1, effect);
    for (int x = 1; x <= 80; ++x) EXPECT_TRUE(ShowsPageCell(x, 10, x, 10)) << x;
    FillPattern();
    RestoreScreenPage(1);
    EXPECT_TRUE(ShowsPageCell(80, 10, 80, 10));
    EXPECT_EQ(At(1, 11).Char, PatternCell(1, 11).Char);

    // Only 25 of the 40 rows reach the display, yet the page keeps the rest: row 40 holds letter
    // 39 % 26 = 13 after 'a', an 'n'.
    DrawRecognisablePage(2, 40);
    RestoreScreenPage(2);
    EXPECT_TRUE(ShowsPageCell(80, 25, 80, 25));
    SelectScreenPage(2);
    EXPECT_EQ(ReadCellChar(1, 40), 'a' + 39 % 26);
    SelectScreenPage(0);

    // A page of no rows is legal. The write, show and restore after it have no expectation of
    // their own; they have to cope without a single cell and return.
    CreateScreenPage(3, 0);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    SelectScreenPage(3);
    PutText(1, 1, 7, 0, "x");
    SelectScreenPage(0);
    ShowScreenPage(3, 2);
    RestoreScreenPage(3);
}

TEST_F(PagesTest, ShowPageAreaCopiesARectangleToAnyPlace) {
    DrawRecognisablePage(1, 25);
    ShowPageArea(1, 5, 3, 8, 4, 70, 20);
    EXPECT_EQ(ToolkitResult, ToolkitCode::Done);
    EXPECT_TRUE(ShowsPageCell(70, 20, 5, 3));
    EXPECT_TRUE(ShowsPageCell(73, 21, 8, 4));
    EXPECT_EQ(At(74, 20).Char, PatternCell(74, 20).Char);
    EXPECT_EQ(At(70, 22).Char, PatternCell(70, 22).Char);

    // From (75, 23) only 6 columns and 3 rows remain, so the corner shows page cell (6, 3).
    // Without the cut, page column 7 would land on (1, 24).
    ShowPageArea(1, 1, 1, 20, 5, 75, 23);  // hangs over both edges
    EXPECT_TRUE(ShowsPageCell(80, 25, 6, 3));
    EXPECT_EQ(At(1, 24).Char, PatternCell(1, 24).Char) << "nothing runs on to the next row";
    std::vector<Cell> before = Snapshot();
    ShowPageArea(1, 5, 5, 4, 4, 1, 1);  // empty rectangle
    EXPECT_TRUE(SameCells(before, Snapshot()));
}

TEST_F(PagesTest, SaveCopiesTheDisplayWhileAPageIsSelected) {
    CreateScreenPage(1, 25);
    SelectScreenPage(1);
    // Slot 2 must receive the display's pattern and not the blanks of page 1, since a save ignores
    // the selection.
    SaveScreenPage(2);
    EXPECT_EQ(PageSlot[2]->Cells[0].Char, PatternCell(1, 1).Char);
    SelectScreenPage(0);
}

TEST_F(PagesTest, StartupEmptiesEverySlot) {
    SaveScreenPage(1);
    CreateScreenPage(10, 25);
    SelectScreenPage(10);
    InitWindowToolkit();
    InitScreenPages();
    for (int n = 1; n <= PageSlots; ++n) EXPECT_EQ(PageSlot[n], nullptr);
    EXPECT_EQ(ActivePage, 0);
    EXPECT_EQ(WriteTarget, &ScreenCells[0][0]);
    EXPECT_EQ(PoolLargestFree(), DefaultPoolSize - 8);
}

}  // namespace
}  // namespace ruzoruda::toolkit_test
