// The picker's keys and mouse actions on listings of various lengths, run
// through the whole program: Alt-L, an empty name, then the moves.
#include <functional>

#include "picker_session.h"

namespace ruzoruda::testing {
namespace {

struct MoveCase {
    const char* what;
    int entries;
    std::function<void(PickerSession&)> moves;
    int highlighted;
    int first_shown;
    bool last_row_blank = false;
};

// Right steps from entry 1 to entry n.
void To(PickerSession& s, int n) { s.Press(Scan::Right, n - 1); }

TEST(PickerKeys, MoveTheHighlightAndThePage) {
    const MoveCase cases[] = {
        {"Down below the last row is refused", 12, [](auto& s) { To(s, 8); s.Press(Scan::Down); }, 8, 1},
        {"Right at a row's end goes on to the next row", 12, [](auto& s) { To(s, 10); s.Press(Scan::Right); }, 11, 1},
        {"Right at the last entry is refused", 12, [](auto& s) { To(s, 12); s.Press(Scan::Right); }, 12, 1},
        {"Left at a row's start goes back a row", 12, [](auto& s) { To(s, 6); s.Press(Scan::Left); }, 5, 1},
        {"Up on the top row is refused", 12, [](auto& s) { To(s, 3); s.Press(Scan::Up); }, 3, 1},
        {"Down past the page scrolls one row", 300, [](auto& s) { To(s, 108); s.Press(Scan::Down); }, 113, 6},
        {"Right past the page scrolls one row", 300, [](auto& s) { To(s, 111); }, 111, 6},
        {"Up before the page scrolls back", 300,
         [](auto& s) { To(s, 111); s.Press(Scan::Up, 22); }, 1, 1},
        {"Left before the page scrolls back", 300,
         [](auto& s) { To(s, 111); s.Press(Scan::Up, 21); s.Press(Scan::Left); }, 5, 1},
        {"PgDn onto a last page of 21 rows", 115, [](auto& s) { To(s, 3); s.Press(Scan::PgDn); }, 113, 11, true},
        {"PgDn twice on a long list", 300, [](auto& s) { To(s, 5); s.Press(Scan::PgDn, 2); }, 225, 196},
        {"PgDn on the only page goes down to the last entry", 12, [](auto& s) { s.Press(Scan::PgDn); }, 12, 1},
        {"PgDn on the last row of the only page", 12, [](auto& s) { To(s, 9); s.Press(Scan::PgDn); }, 12, 1},
        {"PgUp on the first page goes to entry 1", 12, [](auto& s) { To(s, 7); s.Press(Scan::PgUp); }, 1, 1},
        {"PgUp from the second page", 300, [](auto& s) { To(s, 4); s.Press(Scan::PgDn).Press(Scan::PgUp); }, 4, 1},
        {"Ctrl-End shows the last page", 112, [](auto& s) { s.Press(Scan::CtrlEnd); }, 112, 6},
        {"Ctrl-End on the only page", 12, [](auto& s) { s.Press(Scan::CtrlEnd); }, 12, 1},
        {"Ctrl-Home from the last page", 112, [](auto& s) { s.Press(Scan::CtrlEnd).Press(Scan::CtrlHome); }, 1, 1},
        {"Ctrl-Home on the first page", 112, [](auto& s) { To(s, 50); s.Press(Scan::CtrlHome); }, 1, 1},
        {"Home goes to the row's first entry", 20, [](auto& s) { To(s, 14); s.Press(Scan::Home); }, 11, 1},
        {"End goes to the row's last entry", 20, [](auto& s) { To(s, 11); s.Press(Scan::End); }, 15, 1},
        {"End stops at the last entry of a short row", 13, [](auto& s) { To(s, 11); s.Press(Scan::End); }, 13, 1},
        {"Letters and function keys do nothing", 12,
         [](auto& s) {
             To(s, 4);
             s.Host.Keys("aZ 9");
             s.Press(Scan::F1).Press(Scan::AltS);
         },
         4, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        MakeEntries(dir, c.entries);
        PickerSession s;
        s.OpenPicker();
        c.moves(s);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(HighlightedEntries(), std::vector<int>{c.highlighted});
        EXPECT_EQ(FirstShownEntry(), c.first_shown);
        if (c.last_row_blank) {
            EXPECT_TRUE(ListRowBlank(23));
        }
    }
}

// Every entry of a page sits in its place, in order, and a last page drawn
// after a fuller one leaves nothing of the fuller one behind.
TEST(PickerKeys, PagesShowTheirEntriesInOrder) {
    ScratchDirectory dir;
    MakeEntries(dir, 112);
    PickerSession s;
    s.OpenPicker().Press(Scan::CtrlEnd);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    for (int i = 6; i <= 112; ++i) {
        int offset = i - 6;
        EXPECT_EQ(ShownEntry(2 + offset / 5, offset % 5), EntryFileName(i)) << "entry " << i;
    }
    // 111 and 112 open the last row; the rest of it is blank.
    EXPECT_EQ(Trimmed(ScreenText(23, 30, 71)), "");
}

struct MouseCase {
    const char* what;
    std::function<void(PickerSession&)> moves;
    int highlighted;
};

TEST(PickerMouse, MovementStepsTheHighlight) {
    const MouseCase cases[] = {
        {"two rows down", [](auto& s) { s.MouseMove(0, 2); }, 6},
        {"one row down is not enough", [](auto& s) { s.MouseMove(0, 1); }, 1},
        {"down, then up", [](auto& s) { s.MouseMove(0, 2).MouseMove(0, -2); }, 1},
        {"four columns right", [](auto& s) { s.MouseMove(4, 0); }, 2},
        {"three columns right is not enough", [](auto& s) { s.MouseMove(3, 0); }, 1},
        {"right never leaves the row",
         [](auto& s) {
             for (int i = 0; i < 6; ++i) s.MouseMove(4, 0);
         },
         5},
        {"left on the row's first entry does nothing", [](auto& s) { s.MouseMove(0, 2).MouseMove(-4, 0); }, 6},
        {"left steps back", [](auto& s) { s.MouseMove(4, 0).MouseMove(4, 0).MouseMove(-4, 0); }, 2},
        {"right stops at the last entry", [](auto& s) {
             s.Press(Scan::CtrlEnd);
             s.MouseMove(-4, 0).MouseMove(4, 0).MouseMove(4, 0);
         }, 12},
        {"keys still work with a mouse", [](auto& s) { s.Press(Scan::Right, 2); }, 3},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        MakeEntries(dir, 12);
        PickerSession s;
        s.Mouse = true;
        s.OpenPicker();
        c.moves(s);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(HighlightedEntries(), std::vector<int>{c.highlighted});
    }
}

TEST(PickerMouse, LeftButtonChoosesAndRightButtonCancels) {
    ScratchDirectory dir;
    MakeEntries(dir, 12);
    {
        PickerSession s;
        s.Mouse = true;
        s.OpenPicker();
        s.MouseMove(4, 0).Click(0);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(PageText(1).substr(0, 9), EntryFileName(2));
    }
    {
        PickerSession s;
        s.Mouse = true;
        s.Host.Keys("keep");
        s.OpenPicker();
        s.MouseMove(4, 0).Click(1);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(ScreenText(1, 1, 4), "keep");
        EXPECT_EQ(PageText(1).substr(0, 4), "keep");
    }
}

}  // namespace
}  // namespace ruzoruda::testing
