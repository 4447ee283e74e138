// Pages larger than the screen: the view that follows the cursor, the keys
// that move it by a screen, the size command and its undo.
#include <gtest/gtest.h>

#include <string>

#include "editor/canvas.h"
#include "editor/commands/size.h"
#include "editor/editor_session.h"
#include "editor/undo.h"
#include "platform/pc_keys.h"

namespace ruzoruda::testing {
namespace {

// A session that starts with a page of the given size, as --size gives it.
struct SizedSession : EditorSession {
    SizedSession(int columns, int rows) {
        StartupPageColumns = columns;
        StartupPageRows = rows;
    }
    ~SizedSession() { StartupPageColumns = StartupPageRows = 0; }
};

TEST(PageView, TheViewFollowsTheCursorOverATallPage) {
    SizedSession s(80, 100);
    s.Script().Keys("top");
    s.Script().Extended(Scan::CtrlEnd).Extended(Scan::Home).Keys("bottom");
    s.Run();
    EXPECT_EQ(LastRow(), 100);
    EXPECT_EQ(LastColumn(), 80);
    EXPECT_EQ(PageText(100).substr(0, 6), "bottom");
    EXPECT_EQ(ViewTop, 77);
    // Page row 100 is under the prompt row, the last of the view.
    EXPECT_EQ(ScreenText(PromptRow, 1, 6), "bottom");
    EXPECT_TRUE(PageMatchesScreenFromView());
    EXPECT_EQ(ScreenText(StatusRow, 1, 8), " 100, 7 ");
    EXPECT_EQ(ScreenText(StatusRow, 26, 32), " 80x100");

    // PgUp moves cursor and view by a screen; Ctrl-Home to the top.
    s.Script().Extended(Scan::PgUp);
    s.Continue();
    EXPECT_EQ(CursorRow, 76);
    EXPECT_EQ(ViewTop, 53);
    s.Script().Extended(Scan::CtrlHome);
    s.Continue();
    EXPECT_EQ(ViewTop, 1);
    EXPECT_EQ(ScreenText(1, 1, 3), "top");
    // Down past the view's last row scrolls it by one.
    for (int i = 0; i < 24; ++i) s.Script().Extended(Scan::Down);
    s.Continue();
    EXPECT_EQ(CursorRow, 25);
    EXPECT_EQ(ViewTop, 2);
    EXPECT_TRUE(PageMatchesScreenFromView());
}

TEST(PageView, ColumnEightyTakesTypingWithoutMovingTheScreen) {
    SizedSession s(80, 24);
    s.Go(80, 24).Script().Keys("X");
    s.Run();
    EXPECT_EQ(CharAt(24, 80), 'X');
    EXPECT_EQ(CursorColumn, 81);
    EXPECT_EQ(ScreenText(PromptRow, 80, 80), "X");
    // The status line was not scrolled away.
    EXPECT_EQ(ScreenText(StatusRow, 26, 31), " 80x24");
}

TEST(PageView, RowOperationsOnATallPageMoveItsLastRow) {
    SizedSession s(79, 30);
    s.Script().Extended(Scan::CtrlEnd).Keys("last").Extended(Scan::CtrlHome).Extended(Scan::Home).Keys("first");
    s.Script().Extended(Scan::AltI);  // pushes "last" off the page
    s.Run();
    EXPECT_EQ(PageText(2).substr(0, 5), "first");
    EXPECT_EQ(PageText(30).substr(0, 4), "    ");
    s.Script().Extended(Scan::AltY).Extended(Scan::AltY);  // pulls a blank last row in
    s.Continue();
    EXPECT_EQ(PageText(1).substr(0, 5), "     ");
    EXPECT_EQ(LastRow(), 30);
    EXPECT_TRUE(PageMatchesScreenFromView());
}

TEST(PageView, TheSizeCommandAsksCutsOnlyWhenToldAndUndoes) {
    EditorSession s;
    s.Go(79, 24).Script().Keys("Z");
    // 30 rows, 80 columns: nothing is cut, no question.
    s.Script().Extended(Scan::AltG).Key(8).Key(8).Keys("30").Key(13).Key(8).Key(8).Keys("80").Key(13);
    s.Run();
    EXPECT_EQ(LastRow(), 30);
    EXPECT_EQ(LastColumn(), 80);
    EXPECT_TRUE(ScreenChanged);
    EXPECT_EQ(CharAt(24, 79), 'Z');
    // Back to 24 rows of 79 columns drops nothing either; then to 79 x 24
    // from a page with drawing in row 30: asked, and "n" keeps it.
    s.Script().Extended(Scan::CtrlEnd).Extended(Scan::Home).Keys("q");
    s.Script().Extended(Scan::AltG).Key(8).Key(8).Keys("24").Key(13).Key(13).Key('n');
    s.Continue();
    // The "n" answered the question: it was not typed.
    EXPECT_EQ(LastRow(), 30);
    EXPECT_EQ(CharAt(30, 2), ' ');
    s.Script().Extended(Scan::AltG).Key(8).Key(8).Keys("24").Key(13).Key(13).Key('y');
    s.Continue();
    EXPECT_EQ(LastRow(), 24);
    // Undo gives the 30 rows back with row 30's drawing.
    s.Script().Key(KeyChar::CtrlZ);
    s.Continue();
    EXPECT_EQ(LastRow(), 30);
    EXPECT_EQ(CharAt(30, 1), 'q');
}

TEST(PageView, SizesOnTheCommandLine) {
    int columns = 0, rows = 0;
    EXPECT_TRUE(ParsePageSize("80x49", columns, rows));
    EXPECT_EQ(columns, 80);
    EXPECT_EQ(rows, 49);
    for (const char* bad : {"81x49", "80x23", "80x10000", "80", "x49", "80x49x", "79 x 24", ""})
        EXPECT_FALSE(ParsePageSize(bad, columns, rows)) << bad;
}

}  // namespace
}  // namespace ruzoruda::testing
