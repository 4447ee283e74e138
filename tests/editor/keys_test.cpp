// The edit loop's key tables, driven through the whole program: typing,
// Tab, Enter, Backspace, the cursor keys and the quit question.
#include <gtest/gtest.h>

#include "editor/canvas.h"
#include "editor/editor_session.h"

namespace ruzoruda::testing {
namespace {

// Ordinary sessions start with two Ctrl-L keys, the second of which would dismiss the welcome.
// With one leading key the Q has to do both jobs: end the welcome and still reach the page as a
// character.
TEST(EditorKeys, FirstKeyErasesTheWelcomeAndIsTyped) {
    EditorSession s(1);  // only the title screen's key: Q ends the welcome
    s.Script().Keys("Q");
    // The run has to stop because the script ran out, which means the editor was waiting for
    // another key. If the program had ended instead, the checks below would look at the state
    // after quitting.
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(Canvas.Chars[0][0], 'Q');
    EXPECT_EQ(Canvas.Colors[0][0], 15);
    // The Q goes into row 1, so blanks on row 24 can only mean that the welcome was erased there.
    EXPECT_EQ(ScreenText(24, 1, 35), Repeat(35, ' '));
    EXPECT_EQ(CursorColumn, 2);
    EXPECT_TRUE(ScreenChanged);
    EXPECT_TRUE(PageMatchesScreen());
}

// Each code gets its own session, so each lands at column 1 of row 1 on a fresh page and moves the
// cursor to column 2.
TEST(EditorKeys, ControlCodesAreCharactersOfThePage) {
    // Ctrl-A and Ctrl-C (also what Ctrl-Break arrives as) are placed like
    // any other character.
    for (uint8_t code : {uint8_t{1}, uint8_t{3}, uint8_t{0x1F}}) {
        SCOPED_TRACE(int(code));
        EditorSession s;
        s.Script().Key(code);
        s.Run();
        EXPECT_EQ(Canvas.Chars[0][0], code);
        EXPECT_EQ(CursorColumn, 2);
        EXPECT_TRUE(PageMatchesScreen());
    }
}

TEST(EditorKeys, IgnoredCodesLeaveThePageAlone) {
    EditorSession s;
    for (uint8_t code : {7, 10, 12}) s.Script().Key(code);
    s.Run();
    EXPECT_EQ(PageText(1), Repeat(79, ' '));
    EXPECT_EQ(CursorColumn, 1);
    // The flag also covers the two leading Ctrl-L keys of the session: were they counted as edits,
    // every test of an unchanged page would start out changed.
    EXPECT_FALSE(ScreenChanged);
    EXPECT_EQ(s.Beeps(), 0);
}

// The stops run from 8 to 71, nine apart, but the starting columns are grouped in eights. The
// expected column is 8 + 9 * (column / 8) in whole numbers, held at 71: column 15 gives 8 + 9 =
// 17, while column 16 already gives 8 + 18 = 26 and skips 17. From 71 onwards Tab leaves the
// cursor where it is, without a beep.
TEST(EditorKeys, TabStopsAreNineApart) {
    struct Case {
        int from, to;
    };
    const Case cases[] = {{1, 8},   {7, 8},   {8, 17},  {15, 17}, {16, 26}, {23, 26}, {24, 35},
                          {31, 35}, {32, 44}, {39, 44}, {40, 53}, {47, 53}, {48, 62}, {55, 62},
                          {56, 71}, {70, 71}, {71, 71}, {72, 72}, {75, 75}, {79, 79}, {80, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EditorSession s;
        // Cursor keys can't reach column 80, since Right at column 79 of row 24 is refused with a
        // beep. Typing into the last cell does get there, and only on row 24; on a higher row
        // overtyping would wrap to the next one.
        if (c.from == 80)
            s.Go(79, 24).Script().Keys("x");  // past the last cell of row 24
        else
            s.Go(c.from, 24);
        s.Script().Key(9);
        s.Run();
        EXPECT_EQ(CursorColumn, c.to);
        EXPECT_EQ(CursorRow, 24);
        EXPECT_EQ(HardwareCursorX, c.to);
        EXPECT_EQ(s.Beeps(), 0);
        // Tab only moves the cursor: no blanks are written over the cells it passes, and the x in
        // column 79 survives.
        EXPECT_EQ(PageText(24), c.from == 80 ? Repeat(78, ' ') + "x" : Repeat(79, ' '));
    }
}

// One session is kept going and given a single Tab at a time, so each stop is seen before the next
// key. The second 71 checks that the last stop holds.
TEST(EditorKeys, RepeatedTabsVisitEveryStopThenStay) {
    EditorSession s;
    s.Run();
    for (int stop : {8, 17, 26, 35, 44, 53, 62, 71, 71}) {
        s.Script().Key(9);
        s.Continue();
        EXPECT_EQ(CursorColumn, stop);
    }
}

TEST(EditorKeys, EnterMovesToTheNextRowStartButNotPastRow24) {
    EditorSession s;
    s.Go(10, 5).Script().Key(13);
    s.Run();
    EXPECT_EQ(CursorRow, 6);
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(HardwareCursorY, 6);
    EXPECT_EQ(HardwareCursorX, 1);
    EXPECT_EQ(s.Beeps(), 0);

    // Go begins with PgUp and Home, so it finds its cell from wherever the first half left the
    // cursor.
    s.Go(10, 24).Script().Key(13);
    s.Continue();
    EXPECT_EQ(CursorRow, 24);
    EXPECT_EQ(CursorColumn, 10);
    EXPECT_EQ(s.Beeps(), 1);
    // Neither the cursor keys nor Enter, moved or refused, may count as a change, or quitting
    // would warn about unsaved work.
    EXPECT_FALSE(ScreenChanged);
}

// Backspace has three behaviours, chosen by the cursor position: refuse at the top left corner,
// step up to column 79 from column 1 of a lower row, or delete the character to the left.
TEST(EditorKeys, Backspace) {
    struct Case {
        const char* name;
        int column, row;
        int to_column, to_row;
        bool deletes;
        int beeps;
    };
    const Case cases[] = {
        {"row 1 column 1 refuses", 1, 1, 1, 1, false, 1},
        {"column 1 goes up without deleting", 1, 5, 79, 4, false, 0},
        {"column 2 deletes column 1", 2, 4, 1, 4, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession s;
        // Row 4 is filled completely because neighbouring letters differ, so a shift by one column
        // shows in every cell. It is also the row above the second case's cursor, where a wrong
        // deletion would show.
        s.Go(1, 4).Script().Keys(AlphabetRow());
        s.Go(c.column, c.row).Script().Key(8);
        s.Run();
        EXPECT_EQ(CursorColumn, c.to_column);
        EXPECT_EQ(CursorRow, c.to_row);
        EXPECT_EQ(s.Beeps(), c.beeps);
        EXPECT_EQ(PageText(4), c.deletes ? AlphabetRow().substr(1) + " " : AlphabetRow());
        if (c.deletes) {
            // The cell vacated at column 79 gets colour 7, not the colour 15 the letters were
            // typed in.
            EXPECT_EQ(Canvas.Colors[3][78], 7);
        }
        EXPECT_TRUE(PageMatchesScreen());
    }
}

// Beeps are counted over the whole run, including the keys Go sends. The counts hold because Go
// stays inside the page and its PgUp and Home are silent even at the top left corner.
TEST(EditorKeys, CursorKeysWrapAndBeepAtTheEdges) {
    struct Case {
        const char* name;
        int column, row;
        bool past_last_cell;  // type into column 79 first (row 24 only)
        uint8_t scan;
        int to_column, to_row;
        int beeps;
    };
    const Case cases[] = {
        {"Right at 79 wraps down", 79, 3, false, Scan::Right, 1, 4, 0},
        {"Left at 1 wraps up", 1, 4, false, Scan::Left, 79, 3, 0},
        {"Left at row 1 column 1", 1, 1, false, Scan::Left, 1, 1, 1},
        {"Right at the end of row 24", 79, 24, false, Scan::Right, 79, 24, 1},
        {"Right past the last cell of row 24", 79, 24, true, Scan::Right, 80, 24, 1},
        {"Up on row 1", 30, 1, false, Scan::Up, 30, 1, 1},
        {"Down on row 24", 30, 24, false, Scan::Down, 30, 24, 1},
        {"Up", 30, 12, false, Scan::Up, 30, 11, 0},
        {"Down", 30, 12, false, Scan::Down, 30, 13, 0},
        {"Home", 40, 12, false, Scan::Home, 1, 12, 0},
        {"End", 40, 12, false, Scan::End, 79, 12, 0},
        {"PgUp", 40, 12, false, Scan::PgUp, 40, 1, 0},
        {"PgDn", 40, 12, false, Scan::PgDn, 40, 24, 0},
        {"Home on row 1 column 1 is silent", 1, 1, false, Scan::Home, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession s;
        s.Go(c.column, c.row);
        // The typed x moves the cursor from 79 to 80, so Right is also refused from the position
        // past the last cell.
        if (c.past_last_cell) s.Script().Keys("x");
        s.Script().Extended(c.scan);
        s.Run();
        EXPECT_EQ(CursorColumn, c.to_column);
        EXPECT_EQ(CursorRow, c.to_row);
        EXPECT_EQ(HardwareCursorX, c.to_column);
        EXPECT_EQ(HardwareCursorY, c.to_row);
        EXPECT_EQ(s.Beeps(), c.beeps);
    }
}

// The field gives the row first and the column second, each padded to two places: column 10 on row
// 9 reads " 9,10".
TEST(EditorKeys, PositionFieldTexts) {
    struct Case {
        int column, row;
        const char* text;
    };
    const Case cases[] = {{1, 1, " 1, 1"}, {10, 9, " 9,10"}, {79, 24, "24,79"}, {5, 12, "12, 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditorSession s;
        s.Go(c.column, c.row);
        s.Run();
        EXPECT_EQ(PositionField(), c.text);
        for (int x = 2; x <= 6; ++x) EXPECT_EQ(ScreenAttr(x, 25), 12);
    }
}

TEST(EditorKeys, TypingIntoTheLastCellOfRow24StopsPastIt) {
    EditorSession s;
    s.Go(79, 24).Script().Keys("Z");
    s.Run();
    EXPECT_EQ(CursorColumn, 80);
    EXPECT_EQ(CursorRow, 24);
    EXPECT_EQ(PositionField(), "24,80");
    EXPECT_EQ(Canvas.Chars[23][78], 'Z');
    EXPECT_EQ(s.Beeps(), 0);

    // The next character is refused and the page keeps its last cell.
    s.Script().Keys("Q");
    s.Continue();
    // The count runs on from the first run, where it was zero, so this one beep belongs to the Q.
    EXPECT_EQ(s.Beeps(), 1);
    EXPECT_EQ(Canvas.Chars[23][78], 'Z');
    EXPECT_EQ(CursorColumn, 80);
    EXPECT_TRUE(PageMatchesScreen());
}

// This is overtype mode. In insert mode a character put into column 79 leaves the cursor at column
// 80 of the same row instead.
TEST(EditorKeys, OvertypingColumn79WrapsToTheNextRow) {
    EditorSession s;
    s.Go(79, 3).Script().Keys("A");
    s.Run();
    EXPECT_EQ(Canvas.Chars[2][78], 'A');
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 4);
    EXPECT_EQ(HardwareCursorX, 1);
    EXPECT_EQ(HardwareCursorY, 4);
    EXPECT_TRUE(PageMatchesScreen());
}

// The quit question: which answers end the program, with and without
// unsaved changes. With changes only a plain yes ends it. Esc and Alt-X ask
// the same question.
TEST(EditorKeys, QuitQuestionAnswers) {
    // The default answer depends on the page: Enter and Esc quit an unchanged page but keep a
    // changed one open.
    struct Case {
        bool changed;
        bool alt_x;
        uint8_t answer;
        bool quits;
    };
    const Case cases[] = {
        {true, false, 13, false},   {true, false, 'n', false}, {true, false, 'N', false}, {true, false, 'y', true},
        {true, false, 'Y', true},   {true, false, 27, false},  {true, false, ' ', false}, {true, false, 'x', false},
        {true, true, 'n', false},   {true, true, 'y', true},   {false, false, 13, true},  {false, false, 'n', false},
        {false, false, 'N', false}, {false, false, 'y', true}, {false, false, 27, true},  {false, true, 13, true},
        {false, true, 'n', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "changed " << c.changed << " alt-x " << c.alt_x << " answer " << int(c.answer));
        EditorSession s;
        // The text goes into row 24, the row the question covers, so a declined question must
        // bring back real characters and not just blanks.
        if (c.changed) s.Go(1, 24).Script().Keys("abc");
        if (c.alt_x)
            s.Script().Extended(Scan::AltX);
        else
            s.Script().Key(27);
        s.Script().Key(c.answer);
        ProgramRun& run = s.Run();
        // A program that quits ends before it needs another key; one that stays asks for the next
        // key and exhausts the script.
        EXPECT_EQ(run.ScriptRanOut, !c.quits);
        if (c.quits) {
            EXPECT_EQ(run.ExitCode, 0);
        } else {
            // The prompt is gone: row 24 shows the page again.
            EXPECT_EQ(ScreenText(24, 1, 79), PageText(24));
            EXPECT_TRUE(PageMatchesScreen());
            EXPECT_EQ(HardwareCursorX, CursorColumn);
            EXPECT_EQ(HardwareCursorY, CursorRow);
        }
    }
}

TEST(EditorKeys, QuitQuestionTexts) {
    struct Case {
        bool changed;
        const char* question;
    };
    const Case cases[] = {{true, "Screen has been changed, Quit anyway (y/N) :"}, {false, "Quit ? (Y/n) :"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        EditorSession s;
        if (c.changed) s.Script().Keys("x");
        // No answer follows, so the run stops while the question is still waiting and its text can
        // be read from row 24.
        s.Script().Key(27);
        s.Run();
        std::string question = c.question;
        EXPECT_EQ(ScreenText(24, 1, static_cast<int>(question.size())), question);
        EXPECT_EQ(ScreenAttr(1, 24), 14);
        // The rest of the row is erased behind the question.
        EXPECT_EQ(ScreenText(24, static_cast<int>(question.size()) + 1, 79),
                  Repeat(79 - static_cast<int>(question.size()), ' '));
    }
}

TEST(EditorKeys, QuittingEndsWithTheExitBanner) {
    EditorSession s;
    s.Script().Key(27).Keys("y");
    ProgramRun& run = s.Run();
    // If the script had run out, the editor would still be running and there would be no exit
    // screen to search.
    ASSERT_FALSE(run.ScriptRanOut);
    EXPECT_EQ(run.ExitCode, 0);
    bool found = false;
    for (int y = 1; y <= 25; ++y)
        if (ScreenText(y).find("RUZORUDA v0.07\xE1") != std::string::npos) found = true;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace ruzoruda::testing
