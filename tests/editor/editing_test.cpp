// The editing operations: inserting and deleting characters, and deleting,
// undeleting and inserting whole rows. After every operation the page and
// the screen must show the same picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "editor/canvas.h"
#include "editor/editing.h"
#include "editor/editor_session.h"
#include "platform/memory_pool.h"
#include "toolkit/windows.h"

namespace ruzoruda::testing {
namespace {

std::string Label(int row) {
    char text[8];
    std::snprintf(text, sizeof text, "R%02d", row);
    return text;
}

// Types "R01" .. "R24" at the start of every row.
void LabelEveryRow(EditorSession& s) {
    for (int row = 1; row <= PageRows; ++row) s.Go(1, row).Script().Keys(Label(row));
}

// The labels rows 1..24 show now; "" for a row without one.
std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (int row = 1; row <= PageRows; ++row) {
        std::string text = PageText(row).substr(0, 3);
        labels.push_back(text == "   " ? "" : text);
    }
    return labels;
}

std::vector<std::string> LabelsOf(std::initializer_list<int> rows) {
    std::vector<std::string> labels;
    for (int row : rows) labels.push_back(row ? Label(row) : "");
    return labels;
}

TEST(EditingChars, InsertShiftsTheRowRightAndLosesColumn79) {
    struct Case {
        int column;
        int to_column;
    };
    for (const Case& c : {Case{5, 6}, Case{1, 2}, Case{79, 80}}) {
        SCOPED_TRACE(c.column);
        EditorSession s;
        s.Go(1, 3).Script().Keys(AlphabetRow()).Keys(AlphabetRow());  // rows 3 and 4
        s.Script().Extended(Scan::Ins);
        s.Go(c.column, 3).Script().Keys("#");
        s.Run();
        std::string row = AlphabetRow();
        std::string expected = row.substr(0, c.column - 1) + "#" + row.substr(c.column - 1, 79 - c.column);
        EXPECT_EQ(PageText(3), expected);
        EXPECT_EQ(PageText(4), row);
        EXPECT_EQ(CursorRow, 3);
        EXPECT_EQ(CursorColumn, c.to_column);
        EXPECT_EQ(HardwareCursorX, c.to_column);
        EXPECT_EQ(CursorTopLine, 4);  // the insert-mode cursor is back
        EXPECT_TRUE(PageMatchesScreen());
    }
}

TEST(EditingChars, InsertIntoColumn79DoesNotWrap) {
    EditorSession s;
    s.Script().Extended(Scan::Ins);
    s.Go(79, 3).Script().Keys("#");
    s.Run();
    EXPECT_EQ(CursorColumn, 80);
    s.ForgetTones();

    // Past the last cell the next character is refused ...
    s.Script().Keys("Q");
    s.Continue();
    EXPECT_EQ(s.Beeps(), 1);
    EXPECT_EQ(PageText(3), Repeat(78, ' ') + "#");
    EXPECT_EQ(PageText(4), Repeat(79, ' '));
    // ... until a cursor key moves on.
    s.Script().Extended(Scan::Right);
    s.Continue();
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 4);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(EditingChars, DeleteMovesTheRowLeftAndVacatesColumn79InGrey) {
    EditorSession s;
    s.Go(1, 6).Script().Keys(AlphabetRow());
    s.Go(1, 6).Script().Extended(Scan::Del);
    s.Run();
    EXPECT_EQ(PageText(6), AlphabetRow().substr(1) + " ");
    EXPECT_EQ(Canvas.Colors[5][78], 7);
    EXPECT_EQ(ScreenAttr(79, 6), 7);
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(HardwareCursorX, 1);
    EXPECT_EQ(HardwareCursorY, 6);
    EXPECT_TRUE(PageMatchesScreen());

    // DEL (127) is the same operation.
    s.Script().Key(127);
    s.Continue();
    EXPECT_EQ(PageText(6), AlphabetRow().substr(2) + "  ");
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(EditingChars, DeletePastTheLastCellBlanksColumn79OnPageAndScreen) {
    EditorSession s;
    s.Go(1, 24).Script().Keys(AlphabetRow());  // leaves the cursor at column 80
    s.Script().Extended(Scan::Del);
    s.Run();
    EXPECT_EQ(PageText(24), AlphabetRow().substr(0, 78) + " ");
    EXPECT_EQ(Canvas.Colors[23][78], 7);
    EXPECT_EQ(ScreenCells[23][78].Char, ' ');
    EXPECT_EQ(CursorColumn, 80);
    EXPECT_EQ(HardwareCursorX, 80);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(EditingChars, CtrlVIsStoredAndShownAsItsGlyph) {
    EditorSession s;
    s.Script().Keys("a").Extended(Scan::Left).Key(22).Keys("b");
    s.Run();
    EXPECT_EQ(Canvas.Chars[0][0], 22);
    EXPECT_EQ(ScreenCells[0][0].Char, 22);
    EXPECT_EQ(Canvas.Chars[0][1], 'b');
    EXPECT_EQ(ScreenCells[0][1].Char, 'b');
    EXPECT_EQ(ScreenText(1, 3, 79), Repeat(77, ' '));
}

TEST(EditingRows, DeleteAndUndeleteOnRow24) {
    EditorSession s;
    LabelEveryRow(s);
    s.Go(1, 24).Script().Extended(Scan::AltY);
    s.Run();
    EXPECT_EQ(PageText(24), Repeat(79, ' '));
    EXPECT_EQ(PageText(23).substr(0, 3), "R23");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(LineBuffer.Chars[0]), 3), "R24");
    EXPECT_TRUE(PageMatchesScreen());

    s.Script().Extended(Scan::AltU);
    s.Continue();
    EXPECT_EQ(Labels(),
              LabelsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(EditingRows, DeletedRowReappearsWhereItIsUndeleted) {
    EditorSession s;
    LabelEveryRow(s);
    s.Go(1, 10).Script().Extended(Scan::AltY);
    s.Run();
    EXPECT_EQ(Labels(),
              LabelsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 0}));
    EXPECT_TRUE(PageMatchesScreen());

    s.Go(1, 20).Script().Extended(Scan::AltU);
    s.Continue();
    EXPECT_EQ(Labels(),
              LabelsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 10, 21, 22, 23, 24}));
    EXPECT_TRUE(PageMatchesScreen());

    // The buffer stays: the same row can go in again.
    s.Go(1, 1).Script().Extended(Scan::AltU);
    s.Continue();
    EXPECT_EQ(Labels()[0], "R10");
    EXPECT_TRUE(ScreenChanged);
    EXPECT_EQ(CursorRow, 1);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(EditingRows, InsertingBlankRows) {
    struct Case {
        const char* name;
        uint8_t scan;
        int row;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"Alt-U before any Alt-Y", Scan::AltU, 5,
         LabelsOf({1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})},
        {"Alt-I", Scan::AltI, 5,
         LabelsOf({1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})},
        {"Alt-I on row 24", Scan::AltI, 24,
         LabelsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0})},
        {"Alt-I on row 1", Scan::AltI, 1,
         LabelsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession s;
        LabelEveryRow(s);
        s.Go(1, c.row).Script().Extended(c.scan);
        s.Run();
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(PageText(c.row), Repeat(79, ' '));
        EXPECT_EQ(CursorRow, c.row);
        EXPECT_EQ(HardwareCursorY, c.row);
        EXPECT_TRUE(PageMatchesScreen());
    }
}

TEST(EditingRows, BlankRowKeepsABackgroundButNormalisesBlackBlanks) {
    EditorSession s;
    s.Run();
    // Row 5 drawn in yellow on blue, row 6 in red on black.
    CurrentColor = 0x1E;
    s.Go(1, 5).Script().Keys(AlphabetRow());
    s.Continue();
    CurrentColor = 0x04;
    s.Script().Keys(AlphabetRow());
    s.Continue();
    CurrentColor = 15;

    s.Go(1, 5).Script().Extended(Scan::AltI);
    s.Continue();
    EXPECT_EQ(PageText(5), Repeat(79, ' '));
    for (int column = 1; column <= PageColumns; ++column) ASSERT_EQ(Canvas.Colors[4][column - 1], 0x1E);
    EXPECT_EQ(PageText(6), AlphabetRow());
    EXPECT_EQ(Canvas.Colors[5][0], 0x1E);
    EXPECT_TRUE(PageMatchesScreen());

    s.Go(1, 7).Script().Extended(Scan::AltI);  // the red row, now row 7
    s.Continue();
    EXPECT_EQ(PageText(7), Repeat(79, ' '));
    for (int column = 1; column <= PageColumns; ++column) ASSERT_EQ(Canvas.Colors[6][column - 1], 15);
    EXPECT_EQ(Canvas.Colors[7][0], 0x04);
    EXPECT_TRUE(PageMatchesScreen());
}

// The page is the drawing: screen cells changed behind its back (a direct
// write over rows 5 and 15) are not taken into the page by a row operation,
// and the rows it moves show the page again.
TEST(EditingRows, ARowOperationKeepsThePageWhateverTheScreenShows) {
    for (uint8_t scan : {Scan::AltY, Scan::AltU, Scan::AltI}) {
        SCOPED_TRACE(int(scan));
        EditorSession s;
        LabelEveryRow(s);
        s.Run();
        const std::vector<std::string> before = Labels();
        for (int column = 1; column <= 3; ++column) {
            ScreenCells[4][column - 1] = Cell{'#', 0x4E};
            ScreenCells[14][column - 1] = Cell{'#', 0x4E};
        }
        s.Go(1, 10).Script().Extended(scan);
        s.Continue();
        std::vector<std::string> expected = before;
        if (scan == Scan::AltY) {
            expected.erase(expected.begin() + 9);
            expected.push_back("");
        } else {
            expected.insert(expected.begin() + 9, "");
            expected.pop_back();
        }
        EXPECT_EQ(Labels(), expected);
        // Rows from 10 down are the page's; row 5, above, was not touched.
        for (int row = 10; row <= PageRows; ++row) EXPECT_NE(ScreenText(row, 1, 3), "###") << row;
        EXPECT_EQ(ScreenText(5, 1, 3), "###");
    }
}

// Without memory for the block copy the screen stays as it was; the row
// operations carry on and read it back, so page and screen still agree.
TEST(EditingRows, WithoutMemoryForTheBlockMoveNothingMovesButAllIsConsistent) {
    EditorSession s;
    LabelEveryRow(s);
    s.Run();
    void* hog = PoolAllocate(PoolLargestFree());
    ASSERT_NE(hog, nullptr);
    const auto all = LabelsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24});

    s.Go(1, 10).Script().Extended(Scan::AltY);
    s.Continue();
    EXPECT_EQ(ToolkitResult, ToolkitCode::NoRoomToMove);
    EXPECT_EQ(Labels(), all);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(LineBuffer.Chars[0]), 3), "R10");
    EXPECT_TRUE(PageMatchesScreen());

    s.Go(1, 7).Script().Extended(Scan::AltI);
    s.Continue();
    EXPECT_EQ(ToolkitResult, ToolkitCode::NoRoomToMove);
    EXPECT_EQ(Labels(), all);
    EXPECT_TRUE(PageMatchesScreen());

    // Undelete writes the buffer over the row instead of inserting it.
    s.Go(1, 3).Script().Extended(Scan::AltU);
    s.Continue();
    EXPECT_EQ(ToolkitResult, ToolkitCode::NoRoomToMove);
    EXPECT_EQ(Labels(),
              LabelsOf({1, 2, 10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    EXPECT_TRUE(PageMatchesScreen());
    PoolFree(hog);
}

}  // namespace
}  // namespace ruzoruda::testing
