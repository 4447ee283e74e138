// The picker's keys and mouse actions on listings of various lengths, run
// through the whole program: Alt-L, an empty name, then the moves.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "picker_session.h"

namespace ruzoruda::testing {
namespace {

// Entry numbers count from 1 and ".." is entry 1, so a listing of 12 is ".." plus eleven files.
struct MoveCase {
    const char* what;
    int entries;
    // It only queues keys in the session's script; the picker acts on them later, inside Run.
    std::function<void(PickerSession&)> moves;
    int highlighted;
    // The entry in the top left cell. Rows hold five entries, so this is 1 plus a multiple of 5.
    int first_shown;
    // False leaves the bottom row unchecked; it does not demand that the row be filled.
    bool last_row_blank = false;
};

// Right steps from entry 1 to entry n.
void To(PickerSession& s, int n) { s.Press(Scan::Right, n - 1); }

// The list has 22 rows of five cells, screen rows 2 to 23, so a full page holds 110 entries and
// scrolling by one row changes the first entry shown by 5.
TEST(PickerKeys, MoveTheHighlightAndThePage) {
    const MoveCase cases[] = {
        {"Down below the last row is refused", 12,
         [](auto& s) {
             // Twelve entries fill rows 1-5, 6-10 and 11-12. Below entry 8 would be entry 13,
             // which does not exist, so the highlight stays instead of sliding to 12.
             To(s, 8);
             s.Press(Scan::Down);
         },
         8, 1},
        {"Right at a row's end goes on to the next row", 12,
         [](auto& s) {
             To(s, 10);
             s.Press(Scan::Right);
         },
         11, 1},
        {"Right at the last entry is refused", 12,
         [](auto& s) {
             To(s, 12);
             s.Press(Scan::Right);
         },
         12, 1},
        {"Left at a row's start goes back a row", 12,
         [](auto& s) {
             To(s, 6);
             s.Press(Scan::Left);
         },
         5, 1},
        {"Up on the top row is refused", 12,
         [](auto& s) {
             To(s, 3);
             s.Press(Scan::Up);
         },
         3, 1},
        {"Down past the page scrolls one row", 300,
         [](auto& s) {
             // Entry 108 is in the bottom row of the first page (106-110). Down adds 5, giving
             // 113, and the page moves just far enough to show that row: 6 to 115.
             To(s, 108);
             s.Press(Scan::Down);
         },
         113, 6},
        {"Right past the page scrolls one row", 300, [](auto& s) { To(s, 111); }, 111, 6},
        {"Up before the page scrolls back", 300,
         [](auto& s) {
             // With the page starting at 6, entry 111 is at the bottom. Twenty-one steps up reach
             // entry 6 in the top row, and only the 22nd (111 - 110 = 1) has to scroll.
             To(s, 111);
             s.Press(Scan::Up, 22);
         },
         1, 1},
        {"Left before the page scrolls back", 300,
         [](auto& s) {
             // 111 - 21 * 5 = 6, the first cell of the top row shown. Left then needs entry 5,
             // which is off the page, so the page has to follow backwards as well.
             To(s, 111);
             s.Press(Scan::Up, 21);
             s.Press(Scan::Left);
         },
         5, 1},
        {"PgDn onto a last page of 21 rows", 115,
         [](auto& s) {
             // PgDn adds 110: 3 becomes 113. The page stops at 11, not at 111, and entries 11 to
             // 115 take 21 rows, so the 22nd must be blank.
             To(s, 3);
             s.Press(Scan::PgDn);
         },
         113, 11, true},
        {"PgDn twice on a long list", 300,
         [](auto& s) {
             // 5 goes to 115 and then to 225. The page stops at 196, because entries 196 to 300
             // already reach the end of the list in 21 rows.
             To(s, 5);
             s.Press(Scan::PgDn, 2);
         },
         225, 196},
        {"PgDn on the only page goes down to the last entry", 12, [](auto& s) { s.Press(Scan::PgDn); }, 12, 1},
        {"PgDn on the last row of the only page", 12,
         [](auto& s) {
             To(s, 9);
             s.Press(Scan::PgDn);
         },
         12, 1},
        {"PgUp on the first page goes to entry 1", 12,
         [](auto& s) {
             To(s, 7);
             s.Press(Scan::PgUp);
         },
         1, 1},
        {"PgUp from the second page", 300,
         [](auto& s) {
             // The highlight goes from 4 to 114 and back to 4, so a page down and a page up cancel
             // out when neither meets an end of the list.
             To(s, 4);
             s.Press(Scan::PgDn).Press(Scan::PgUp);
         },
         4, 1},
        {"Ctrl-End shows the last page", 112, [](auto& s) { s.Press(Scan::CtrlEnd); }, 112, 6},
        {"Ctrl-End on the only page", 12, [](auto& s) { s.Press(Scan::CtrlEnd); }, 12, 1},
        {"Ctrl-Home from the last page", 112, [](auto& s) { s.Press(Scan::CtrlEnd).Press(Scan::CtrlHome); }, 1, 1},
        {"Ctrl-Home on the first page", 112,
         [](auto& s) {
             To(s, 50);
             s.Press(Scan::CtrlHome);
         },
         1, 1},
        {"Home goes to the row's first entry", 20,
         [](auto& s) {
             To(s, 14);
             s.Press(Scan::Home);
         },
         11, 1},
        {"End goes to the row's last entry", 20,
         [](auto& s) {
             To(s, 11);
             s.Press(Scan::End);
         },
         15, 1},
        {"End stops at the last entry of a short row", 13,
         [](auto& s) {
             // The row 11-15 has only entries 11 to 13, so End must stop at the last entry and not
             // at the fifth cell.
             To(s, 11);
             s.Press(Scan::End);
         },
         13, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a directory of its own because the listings differ in length. It has to
        // exist and be filled before Run, when the picker reads it.
        ScratchDirectory dir;
        MakeEntries(dir, c.entries);
        PickerSession s;
        s.OpenPicker();
        c.moves(s);
        // Running out of script means the program was still waiting for input, so the screen is
        // left as the picker last drew it. Had the program ended by itself, the readers below
        // would be looking at something else.
        ASSERT_TRUE(s.Run().ScriptRanOut);
        // Comparing the whole list also proves that exactly one cell is highlighted, so a move
        // that forgot to redraw the old cell fails here.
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
    // Ctrl-End on 112 entries shows 6 to 112. Entry 112 has offset 106, which is row 2 + 21 = 23
    // and slot 1. That makes 107 entries drawn over a first page of 110.
    for (int i = 6; i <= 112; ++i) {
        int offset = i - 6;
        EXPECT_EQ(ShownEntry(2 + offset / 5, offset % 5), EntryFileName(i)) << "entry " << i;
    }
    // 111 and 112 open the last row; the rest of it is blank.
    EXPECT_EQ(Trimmed(ScreenText(23, 30, 71)), "");
}

// A typed character goes to the next entry whose name starts with it, in
// either case, round to the start again; the page follows.
TEST(PickerKeys, ATypedLetterGoesToTheNextEntryStartingWithIt) {
    struct Case {
        const char* what;
        std::function<void(PickerSession&)> keys;
        const char* highlighted;  // as the name row shows it
        // ZULU.ANS and zz.ans are alone in the row that starts at 301, and the 22 rows ending with
        // it start at 196.
        int first_shown;
    };
    // The inner lambda keeps the pointer, not a copy of the text. That holds for the string
    // literals passed here, but a temporary string's buffer would be gone by the time the case
    // runs.
    auto typed = [](const char* keys) { return [keys](PickerSession& s) { s.Host.Keys(keys); }; };
    // "..", E0002 to E0300, then ZULU.ANS (301) and zz.ans (302).
    const Case cases[] = {
        {"z goes to the first Z", typed("z"), "ZULU.ANS", 196},
        {"again to the next", typed("zz"), "zz.ans", 196},
        {"and round to the first again", typed("zzz"), "ZULU.ANS", 196},
        {"e from the end goes back round to the start", typed("ze"), "E0002.ANS", 1},
        {"e from an E goes to the next", typed("ee"), "E0003.ANS", 1},
        {"a dot goes to ..", typed("z."), "..", 1},
        {"a letter no entry starts with does nothing", typed("q"), "..", 1},
        {"nor does a blank", typed(" "), "..", 1},
        {"nor do function keys and Alt keys", [](PickerSession& s) { s.Press(Scan::F1).Press(Scan::AltS); }, "..", 1},
    };
    // One directory serves all the cases, since they need the same listing and load nothing; each
    // new session starts again on "..".
    ScratchDirectory dir;
    MakeEntries(dir, 300);
    dir.Write("ZULU.ANS", "");
    dir.Write("zz.ans", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickerSession s;
        s.OpenPicker();
        c.keys(s);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(Trimmed(ScreenText(24, 2, 71)), c.highlighted);
        // Only the count is checked, because the helper reads a number from behind the first
        // letter of a name and would give 0 for both ZULU.ANS and zz.ans.
        EXPECT_EQ(HighlightedEntries().size(), 1u);
        EXPECT_EQ(FirstShownEntry(), c.first_shown);
    }
}

// The pointer, as a terminal reports it: the entry under it is highlighted.
TEST(PickerMouse, ThePointerHighlightsTheEntryUnderIt) {
    struct Case {
        const char* what;
        std::function<void(PickerSession&)> moves;
        int highlighted;
    };
    // Cells are 14 columns wide and start at 2, 16, 30, 44 and 58. Column 16 of row 2 is therefore
    // the left edge of entry 2, and column 29 of row 3 the right edge of entry 7.
    const Case cases[] = {
        {"over entry 8", [](auto& s) { s.MouseAt(EntryColumn(8), EntryRow(8)); }, 8},
        {"the cell's first and last columns", [](auto& s) { s.MouseAt(16, 2); }, 2},
        {"the cell's last column", [](auto& s) { s.MouseAt(29, 3); }, 7},
        {"then over another",
         [](auto& s) { s.MouseAt(EntryColumn(8), EntryRow(8)).MouseAt(EntryColumn(3), EntryRow(3)); }, 3},
        {"the frame and beyond the window change nothing",
         [](auto& s) {
             // After entry 4 the pointer visits the left frame, the right frame, the title row and
             // a column right of the window. Losing the highlight or moving it at any of them
             // would fail the case.
             s.MouseAt(EntryColumn(4), EntryRow(4)).MouseAt(1, 2).MouseAt(72, 2).MouseAt(40, 1).MouseAt(76, 5);
         },
         4},
        {"nor a cell past the last entry",
         [](auto& s) { s.MouseAt(EntryColumn(4), EntryRow(4)).MouseAt(EntryColumn(13), EntryRow(13)); }, 4},
        {"nor the name row", [](auto& s) { s.MouseAt(EntryColumn(4), EntryRow(4)).MouseAt(10, 24); }, 4},
        {"the wheel moves a row", [](auto& s) { s.Mouse(MouseAction::Wheel, MouseButtons::WheelDown, 75, 20); }, 6},
        {"and back",
         [](auto& s) {
             // Column 75 lies outside the window, so the wheel must work wherever the pointer is,
             // and the pointer's place must not pick an entry. One notch down is five entries, 1
             // to 6.
             s.Mouse(MouseAction::Wheel, MouseButtons::WheelDown, 75, 20)
                 .Mouse(MouseAction::Wheel, MouseButtons::WheelUp, 75, 20);
         },
         1},
        {"keys still work with a mouse", [](auto& s) { s.Press(Scan::Right, 2); }, 3},
        {"a press on an entry highlights it",
         [](auto& s) { s.Mouse(MouseAction::Press, MouseButtons::Left, EntryColumn(9), EntryRow(9)); }, 9},
        {"a press and a release on different entries choose nothing",
         [](auto& s) {
             // The release still moves the highlight to entry 9, as any report over an entry does,
             // but choosing takes a press and a release on the same one.
             s.Mouse(MouseAction::Press, MouseButtons::Left, EntryColumn(2), EntryRow(2))
                 .Mouse(MouseAction::Release, MouseButtons::Left, EntryColumn(9), EntryRow(9));
         },
         9},
        {"nor does a release without its press",
         [](auto& s) { s.Mouse(MouseAction::Release, MouseButtons::Left, EntryColumn(5), EntryRow(5)); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        MakeEntries(dir, 12);
        PickerSession s;
        // This must be set before Run, which passes it on to the mouse driver when it resets the
        // machine.
        s.HasMouse = true;
        s.OpenPicker();
        c.moves(s);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(HighlightedEntries(), std::vector<int>{c.highlighted});
        // The highlight alone would not show that nothing was chosen; this text on row 25 is there
        // while the picker waits.
        EXPECT_EQ(ScreenText(25, 11, 16), "Select") << "the picker is still open";
    }
}

TEST(PickerMouse, AClickChoosesTheEntryClickedAndTheRightButtonCancels) {
    ScratchDirectory dir;
    MakeEntries(dir, 12);
    {
        // Press and release come in one report burst, as a quick click does.
        PickerSession s;
        s.HasMouse = true;
        s.OpenPicker().Click(MouseButtons::Left, EntryColumn(7), EntryRow(7));
        ASSERT_TRUE(s.Run().ScriptRanOut);
        // Each file holds its own name, so the first nine characters of the page, "E0007.ANS",
        // tell which file was loaded.
        EXPECT_EQ(PageText(1).substr(0, 9), EntryFileName(7));
    }
    {
        // The pointer went over other entries on its way there.
        PickerSession s;
        s.HasMouse = true;
        s.OpenPicker().MouseAt(EntryColumn(2), EntryRow(2)).MouseAt(EntryColumn(11), EntryRow(11));
        // Unlike Click, these two calls each put a short wait before their report, so press and
        // release arrive apart.
        s.Mouse(MouseAction::Press, MouseButtons::Left, EntryColumn(11), EntryRow(11));
        s.Mouse(MouseAction::Release, MouseButtons::Left, EntryColumn(11), EntryRow(11));
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(PageText(1).substr(0, 9), EntryFileName(11));
    }
    {
        PickerSession s;
        s.HasMouse = true;
        // The text is typed before the picker opens, to give the cancel something to preserve: on
        // the screen, which the window covered, and in the page, which a load would replace.
        s.Host.Keys("keep");
        s.OpenPicker().Click(MouseButtons::Right, EntryColumn(7), EntryRow(7));
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(ScreenText(1, 1, 4), "keep");
        EXPECT_EQ(PageText(1).substr(0, 4), "keep");
        EXPECT_EQ(ScreenText(25, 11, 16) == "Select", false) << "the picker closed";
    }
}

// A button held down is one press: on ".." it climbs one directory when
// it is let go, however long it was held, and none while it is held.
TEST(PickerMouse, AHeldButtonNeverRepeats) {
    ScratchDirectory dir;
    // Two levels are needed to tell one climb from two: a single one ends in ONE, a repeated one
    // would go on to the scratch directory itself.
    std::string inner = dir.Path + "/ONE/TWO";
    ASSERT_EQ(mkdir((dir.Path + "/ONE").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
    ASSERT_EQ(chdir(inner.c_str()), 0);
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "then let go" : "held");
        PickerSession s;
        s.HasMouse = true;
        s.OpenPicker().Mouse(MouseAction::Press, MouseButtons::Left, EntryColumn(1), EntryRow(1));
        // The first wait would expose repeats while the button is down, the one after the release
        // repeats that go on afterwards. The pointer stays over the first cell, which is ".."
        // again after a climb, so a repeat would show in the title.
        s.Host.Wait(3000);
        if (released) s.Mouse(MouseAction::Release, MouseButtons::Left, EntryColumn(1), EntryRow(1));
        s.Host.Wait(3000);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(Trimmed(ScreenText(1, 3, 72)), (released ? dir.Path + "/ONE/*.*" : inner + "/*.*"));
    }
}

}  // namespace
}  // namespace ruzoruda::testing
