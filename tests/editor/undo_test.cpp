// Undo and redo: every command that changes the page is one step, undone
// back to the empty page and redone to the end, with the unsaved mark
// following the history.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "editor/blocks.h"
#include "editor/canvas.h"
#include "editor/control_codes.h"
#include "editor/dialogs_support.h"
#include "editor/editor_session.h"
#include "editor/undo.h"
#include "platform/pc_keys.h"
#include "screenfiles/sauce.h"

namespace ruzoruda::testing {
namespace {

// What a step must give back: the page, the line buffer, the cursor and
// the unsaved mark.
struct State {
    // The type is written with its namespace because the member has the same name: inside the
    // struct, plain Page would mean the member from here on.
    ruzoruda::Page Page;
    ruzoruda::Page Line;
    int Row, Column;
    bool Changed;

    // The braces fill the members in the order they are declared, so a new member must be added at
    // the same place in both.
    static State Now() { return {Canvas, LineBuffer, CursorRow, CursorColumn, ScreenChanged}; }
};

::testing::AssertionResult IsState(const State& s, bool check_cursor = true) {
    // Stops at the first differing cell and reports it with column and row counted from 1, as the
    // status line does, while the arrays count from 0.
    for (int row = 0; row < PageRows; ++row)
        for (int column = 0; column < PageColumns; ++column)
            if (Canvas.Chars[row][column] != s.Page.Chars[row][column] ||
                Canvas.Colors[row][column] != s.Page.Colors[row][column])
                return ::testing::AssertionFailure()
                       << "cell (" << column + 1 << ", " << row + 1 << "): " << int(Canvas.Chars[row][column]) << "/"
                       << int(Canvas.Colors[row][column]) << ", expected " << int(s.Page.Chars[row][column]) << "/"
                       << int(s.Page.Colors[row][column]);
    if (!(LineBuffer == s.Line)) return ::testing::AssertionFailure() << "line buffer differs";
    // Undo puts the cursor where the undone step began, which need not be where the step before it
    // ended. Callers that check an undo therefore pass false and compare the cursor themselves.
    if (check_cursor && (CursorRow != s.Row || CursorColumn != s.Column))
        return ::testing::AssertionFailure() << "cursor (" << CursorColumn << ", " << CursorRow << "), expected ("
                                             << s.Column << ", " << s.Row << ")";
    if (ScreenChanged != s.Changed) return ::testing::AssertionFailure() << "unsaved mark " << ScreenChanged;
    // A correct page is not enough: the screen must have been repainted to show it.
    return PageMatchesScreen();
}

// Keeps one editor running through a whole test. SetUp starts it with an empty script, so it stops
// waiting for a key, and each later batch of keys resumes it from there with its history intact.
struct UndoTest : ::testing::Test {
    ScratchDirectory Dir;
    std::string SavedDataDirectory = ControlCodeDataDirectory;
    EditorSession S;

    void SetUp() override {
        // The fixture never creates this directory, so control codes can't be read from it. The
        // variable is global and would carry over into other tests, which is why TearDown puts the
        // old value back.
        ControlCodeDataDirectory = Dir.Path + "/no-such-directory";
        Dir.Write("RUZORUDA.CTL", "@USER@ the caller's name\r\n");
        S.Run();
    }
    void TearDown() override { ControlCodeDataDirectory = SavedDataDirectory; }

    // Feeds keys to the running editor.
    void Keys(const std::function<void(EditorSession&)>& keys) {
        // The callback only queues keys; Continue then runs the editor until they are used up.
        // When this returns, the page, cursor and history are those after the last key and can be
        // checked.
        keys(S);
        S.Continue();
    }
    void Press(uint8_t code) {
        S.Script().Key(code);
        S.Continue();
    }
};

using KeyScript = std::function<void(EditorSession&)>;

// Moves and Keys are run separately so that the test can read the cursor between them: that is the
// position undo must return to.
struct Action {
    const char* What;
    KeyScript Moves;    // keys that change nothing but the cursor or the colour
    KeyScript Keys;     // the command
    bool Step;          // false: no step of its own (a save)
    bool File = false;  // the page is then the one in a file
};

// Captures by value, because the returned script runs long after column and row have gone out of
// scope.
KeyScript To(int column, int row) {
    return [=](EditorSession& s) { s.Go(column, row); };
}
// Leaves the cursor where the previous action put it.
const KeyScript Stay = [](EditorSession&) {};

TEST_F(UndoTest, EveryKindOfCommandIsOneStepBackToEmptyAndForwardToTheEnd) {
    const Action actions[] = {
        {"typing", Stay, [](EditorSession& s) { s.Script().Keys("Hello, world"); }, true},
        {"Del", To(6, 1), [](EditorSession& s) { s.Script().Extended(Scan::Del); }, true},
        {"typing on row 3", To(1, 3), [](EditorSession& s) { s.Script().Keys("abcdef"); }, true},
        {"Backspace", Stay, [](EditorSession& s) { s.Script().Key(KeyChar::Backspace); }, true},
        {"Ctrl-Backspace", To(2, 3), [](EditorSession& s) { s.Script().Key(127); }, true},
        {"row delete", To(1, 1), [](EditorSession& s) { s.Script().Extended(Scan::AltY); }, true},
        {"undelete", To(1, 5), [](EditorSession& s) { s.Script().Extended(Scan::AltU); }, true},
        {"insert row", Stay, [](EditorSession& s) { s.Script().Extended(Scan::AltI); }, true},
        {"set character", To(10, 10), [](EditorSession& s) { s.Script().Extended(Scan::F1); }, true},
        {"insert mode typing", To(3, 2),
         [](EditorSession& s) { s.Script().Extended(Scan::Ins).Keys("XY").Extended(Scan::Ins); }, true},
        {"control code", To(30, 12), [](EditorSession& s) { s.Script().Extended(Scan::AltB).Key(KeyChar::Enter); },
         true},
        {"save", Stay, [](EditorSession& s) { s.Script().Extended(Scan::AltS).Keys("Apic\r").Key(12); }, false, true},
        {"cut", To(1, 2),
         [](EditorSession& s) {
             // From column 1, row 2 the marking goes to column 3, row 3 before x cuts the block.
             // Marking and cutting together must count as one step.
             s.Script().Extended(Scan::AltM).Extended(Scan::Down).Extended(Scan::Right).Extended(Scan::Right).Keys("x");
         },
         true},
        {"paste", To(40, 20), [](EditorSession& s) { s.Script().Extended(Scan::AltP); }, true},
        {"fill", To(70, 1),
         [](EditorSession& s) { s.Script().Extended(Scan::AltM).Extended(Scan::PgDn).Extended(Scan::F6); }, true},
        {"recolour",
         [](EditorSession& s) {
             // Choosing a colour is no step, so it belongs to the moves. Going to the top left
             // corner comes last, which makes that the cursor position recorded for the
             // recolouring.
             s.Script().Extended(Scan::AltA).Extended(Scan::Right).Key(KeyChar::Enter);  // colour 0x1F
             s.Go(1, 1);
         },
         [](EditorSession& s) { s.Script().Extended(Scan::AltM).Extended(Scan::End).Keys("R"); }, true},
        {"erase", To(5, 5), [](EditorSession& s) { s.Script().Extended(Scan::AltM).Extended(Scan::Del); }, true},
        {"clear", Stay, [](EditorSession& s) { s.Script().Extended(Scan::AltC).Keys("y").Key(12); }, true},
        {"load", Stay, [](EditorSession& s) { s.Script().Extended(Scan::AltL).Keys("pic.ans\r").Key(12); }, true, true},
        {"typing after the load", To(1, 24), [](EditorSession& s) { s.Script().Keys("end"); }, true},
    };
    // states[k]: the editor after k steps, a save included; cursors[k]: where
    // the cursor stood when step k began.
    std::vector<State> states{State::Now()};
    // The first entry is only a filler that keeps both lists in step: no step 0 exists, and the
    // undo loop below stops at k = 1.
    std::vector<std::pair<int, int>> cursors{{0, 0}};
    for (const Action& action : actions) {
        SCOPED_TRACE(action.What);
        Keys(action.Moves);
        std::pair<int, int> before{CursorColumn, CursorRow};
        Keys(action.Keys);
        ASSERT_TRUE(PageMatchesScreen());
        if (action.Step) {
            states.push_back(State::Now());
            cursors.push_back(before);
        } else {
            // A save adds no step but clears the unsaved mark, so the latest state is replaced
            // instead of a new one being added.
            State saved = State::Now();
            saved.Row = states.back().Row;  // redo gives the cursor the step left
            saved.Column = states.back().Column;
            states.back() = saved;
        }
        // Only the page in the file counts as saved: every other is changed.
        if (action.File)
            for (size_t k = 0; k + 1 < states.size(); ++k) states[k].Changed = true;
        // states[0] is the page before any step, so the position is one less than the number of
        // states.
        ASSERT_EQ(HistoryPosition(), states.size() - 1);
    }
    // Indexes follow the table without the save: the control code is step 11 and the load step 18.
    // Inserting an action above them shifts both numbers.
    EXPECT_TRUE(states[11].Changed);   // saved after the control code, but loaded since
    EXPECT_FALSE(states[18].Changed);  // as loaded

    // Drops any beeps from the commands above, so that the counts below come from undo and redo
    // alone.
    S.ForgetTones();
    // Undoing step k must give the page of state k - 1 with the cursor at cursors[k]. The first
    // pass has k = 19: "end" goes away, state 18 is back, and the cursor stands in column 1 of row
    // 24, where that typing began.
    for (size_t k = states.size() - 1; k > 0; --k) {
        SCOPED_TRACE(k);
        Press(KeyChar::CtrlZ);
        EXPECT_TRUE(IsState(states[k - 1], false));
        EXPECT_EQ(std::make_pair(int(CursorColumn), int(CursorRow)), cursors[k]);
    }
    EXPECT_EQ(S.Beeps(), 0);
    // With nothing left to undo, the key beeps and the empty page stays as it is.
    Press(KeyChar::CtrlZ);
    EXPECT_EQ(S.Beeps(), 1);
    EXPECT_TRUE(IsState(states[0], false));

    for (size_t k = 1; k < states.size(); ++k) {
        SCOPED_TRACE(k);
        Press(KeyChar::CtrlY);
        // Redo leaves the cursor where the step ended, which is what each state recorded, so here
        // the cursor is compared as well.
        EXPECT_TRUE(IsState(states[k]));
    }
    EXPECT_EQ(S.Beeps(), 1);
    Press(KeyChar::CtrlY);
    EXPECT_EQ(S.Beeps(), 2);
}

TEST_F(UndoTest, TypedCharactersMakeOneStepUntilTheCursorMovesOrTheRowChanges) {
    struct Case {
        const char* What;
        std::function<void(EditorSession&)> Keys;
        size_t Steps;
    };
    // With 79 columns, "abcd" from column 78 puts a and b on row 1 and c and d on row 2, two
    // steps. From column 78 of row 24 there is no next row: c and d are refused, change nothing,
    // and the run remains one step.
    const Case cases[] = {
        {"one run", [](EditorSession& s) { s.Script().Keys("abc"); }, 1},
        {"set characters join the run", [](EditorSession& s) { s.Script().Keys("ab").Extended(Scan::F1).Keys("c"); },
         1},
        {"Ins and a colour do not move the cursor",
         [](EditorSession& s) {
             s.Script().Keys("ab").Extended(Scan::Ins).Keys("c");
             s.Script().Extended(Scan::AltA).Extended(Scan::Right).Key(KeyChar::Enter).Keys("d");
         },
         1},
        {"a cursor key ends it", [](EditorSession& s) { s.Script().Keys("ab").Extended(Scan::Left).Keys("c"); }, 2},
        {"away and back ends it",
         [](EditorSession& s) { s.Script().Keys("ab").Extended(Scan::Left).Extended(Scan::Right).Keys("c"); }, 2},
        {"Enter ends it", [](EditorSession& s) { s.Script().Keys("ab").Key(KeyChar::Enter).Keys("c"); }, 2},
        {"the wrap to the next row ends it", [](EditorSession& s) { s.Go(78, 1).Script().Keys("abcd"); }, 2},
        {"a refused character does not", [](EditorSession& s) { s.Go(78, 24).Script().Keys("abcd"); }, 1},
        {"Del is a step of its own", [](EditorSession& s) { s.Script().Keys("ab").Extended(Scan::Del).Keys("c"); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case has its own session in place of the fixture's, since the expected number
        // counts from an empty history.
        EditorSession s;
        c.Keys(s);
        s.Run();
        EXPECT_EQ(HistoryPosition(), c.Steps);
        EXPECT_TRUE(PageMatchesScreen());
    }
}

TEST_F(UndoTest, UndoPutsBackTheCursorAndRedoTheStep) {
    Keys([](EditorSession& s) { s.Go(5, 7).Script().Keys("abc"); });
    // The three characters moved the cursor from column 5 to column 8. Undo must bring back 5 and
    // redo 8, both in the editor's own position and in the hardware cursor that the user sees.
    Press(KeyChar::CtrlZ);
    EXPECT_EQ(PageText(7), Repeat(79, ' '));
    EXPECT_EQ(CursorRow, 7);
    EXPECT_EQ(CursorColumn, 5);
    EXPECT_EQ(HardwareCursorX, 5);
    EXPECT_EQ(HardwareCursorY, 7);
    Press(KeyChar::CtrlY);
    EXPECT_EQ(PageText(7).substr(0, 8), "    abc ");
    EXPECT_EQ(CursorColumn, 8);
    EXPECT_EQ(HardwareCursorX, 8);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST_F(UndoTest, ANewChangeAfterUndoDropsTheRedoSteps) {
    Keys([](EditorSession& s) { s.Script().Keys("one").Key(KeyChar::Enter).Keys("two"); });
    Press(KeyChar::CtrlZ);
    // The undo put the cursor back at the start of row 2, so "three" goes where "two" had been. It
    // also takes the place of that step in the history, leaving nothing for Ctrl-Y to redo.
    Keys([](EditorSession& s) { s.Script().Keys("three"); });
    S.ForgetTones();
    Press(KeyChar::CtrlY);
    EXPECT_EQ(S.Beeps(), 1);
    EXPECT_EQ(PageText(2).substr(0, 6), "three ");
    // Two undos reach the empty page, one for "three" and one for "one"; the dropped "two" must
    // not turn up between them.
    Press(KeyChar::CtrlZ);
    Press(KeyChar::CtrlZ);
    EXPECT_EQ(PageText(1), Repeat(79, ' '));
    EXPECT_EQ(PageText(2), Repeat(79, ' '));
}

TEST_F(UndoTest, TheUnsavedMarkFollowsTheHistory) {
    Keys([](EditorSession& s) { s.Script().Keys("one").Key(KeyChar::Enter).Keys("two"); });
    Keys([](EditorSession& s) { s.Script().Extended(Scan::AltS).Keys("Apic\r"); });
    ASSERT_FALSE(ScreenChanged);
    Keys([](EditorSession& s) { s.Go(1, 3).Script().Keys("three"); });
    EXPECT_TRUE(ScreenChanged);
    // Back to the page as saved, and further back: changed again.
    const bool expected[] = {false, true, true};
    // The history has three steps and the save came after the second. Three undos lead to
    // positions 2, 1 and 0, and only position 2 is the page in the file.
    for (bool changed : expected) {
        Press(KeyChar::CtrlZ);
        EXPECT_EQ(ScreenChanged, changed);
    }
    // The way forward passes positions 1, 2 and 3, so the mark clears in the middle and is set
    // again by the last redo.
    const bool forward[] = {true, false, true};
    for (bool changed : forward) {
        Press(KeyChar::CtrlY);
        EXPECT_EQ(ScreenChanged, changed);
    }
    // Saved after an undo: redoing past it sets the mark again.
    Press(KeyChar::CtrlZ);
    // The first save already made this file, so one more key, O, answers the question about the
    // existing one.
    Keys([](EditorSession& s) { s.Script().Extended(Scan::AltS).Keys("Apic\rO"); });
    EXPECT_FALSE(ScreenChanged);
    Press(KeyChar::CtrlY);
    EXPECT_TRUE(ScreenChanged);
    Press(KeyChar::CtrlZ);
    EXPECT_FALSE(ScreenChanged);
}

TEST_F(UndoTest, ClearingAnUnchangedPageLeavesTheMarkClearAndCanBeUndone) {
    Keys([](EditorSession& s) { s.Script().Keys("art").Extended(Scan::AltS).Keys("Apic\r"); });
    // No y is sent here, unlike the clear of a changed page in the first test: a page that is
    // already saved is cleared without the question.
    Keys([](EditorSession& s) { s.Script().Extended(Scan::AltC).Key(12); });
    EXPECT_FALSE(ScreenChanged);
    EXPECT_EQ(PageText(1), Repeat(79, ' '));
    Press(KeyChar::CtrlZ);
    EXPECT_EQ(PageText(1).substr(0, 4), "art ");
    // The page that returns is the one in the file, so undoing the clear must not set the mark
    // either.
    EXPECT_FALSE(ScreenChanged);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST_F(UndoTest, CancelledCommandsAreNoSteps) {
    Keys([](EditorSession& s) { s.Script().Keys("abc"); });
    Keys([](EditorSession& s) {
        s.Script().Extended(Scan::AltC).Keys("n");                        // clear answered no
        s.Script().Extended(Scan::AltB).Key(27);                          // no control code chosen
        s.Script().Extended(Scan::AltL).Keys("none.ans\r");               // no such file
        s.Script().Extended(Scan::AltM).Extended(Scan::Right).Keys("c");  // a copy changes nothing
        s.Script().Extended(Scan::AltM).Key(27);                          // marking ended
    });
    // Only the typing counts. A cancelled command that left an empty step behind would also make
    // the next Ctrl-Z appear to do nothing.
    EXPECT_EQ(HistoryPosition(), 1u);
    Press(KeyChar::CtrlZ);
    EXPECT_EQ(PageText(1), Repeat(79, ' '));
}

TEST_F(UndoTest, TheHistoryKeepsTheNewestThousandSteps) {
    Keys([](EditorSession& s) {
        // Del is a step of its own each time, even on an empty page, so this gives 1005 steps that
        // never join into one.
        for (int i = 0; i < 1005; ++i) s.Script().Extended(Scan::Del);
    });
    EXPECT_EQ(HistorySteps(), HistoryStepLimit);
    S.ForgetTones();
    // Exactly as many undos as the limit must work without a beep. The next one finds nothing,
    // because the oldest steps were dropped to make room for the newest.
    Keys([](EditorSession& s) {
        for (size_t i = 0; i < HistoryStepLimit; ++i) s.Script().Key(KeyChar::CtrlZ);
    });
    EXPECT_EQ(S.Beeps(), 0);
    Press(KeyChar::CtrlZ);
    EXPECT_EQ(S.Beeps(), 1);
}

TEST_F(UndoTest, WholePagePastesStayWithinTheByteLimitAndTheNewestUndo) {
    // A page of differing cells, copied whole and pasted one column and one
    // row further each time: nearly every cell changes with every paste.
    Keys([](EditorSession& s) {
        // Each row starts one letter further on than the row above, so a copy moved one column
        // right and one row down puts a different letter in a cell. 78 characters stop short of
        // column 79, which keeps the typing from wrapping.
        for (int row = 1; row <= PageRows; ++row) s.Go(1, row).Script().Keys(AlphabetRow().substr(row % 26, 78));
        s.Go(1, 1).Script().Extended(Scan::AltM).Extended(Scan::PgDn).Extended(Scan::End).Keys("c");
    });
    // In rounds: the keyboard buffer holds a few thousand codes.
    for (int round = 0; round < 12; ++round)
        Keys([](EditorSession& s) {
            // The target alternates between (1, 1) and (2, 2), so every paste overwrites the
            // result of the one before it and has many cells to record. Pasting twice at one place
            // would change nothing the second time.
            for (int i = 0; i < 100; ++i) s.Go(1 + i % 2, 1 + i % 2).Script().Extended(Scan::AltP);
        });
    EXPECT_LE(HistoryBytes(), HistoryByteLimit);
    // Twelve rounds of 100 make 1200 pastes, more than the thousand steps the history may hold, so
    // a smaller number shows that steps were dropped for their size.
    EXPECT_LT(HistorySteps(), HistoryStepLimit);  // the bytes ran out first
    State last = State::Now();
    // Dropping old steps must not harm the newest: it is undone and redone, and the page, line
    // buffer, cursor and mark have to be the same as before.
    Press(KeyChar::CtrlZ);
    Press(KeyChar::CtrlY);
    EXPECT_TRUE(IsState(last));
    S.ForgetTones();
    Keys([](EditorSession& s) {
        // More undos than the history can hold, so the oldest step kept is certainly passed and
        // the remaining presses beep.
        for (int i = 0; i < 2000; ++i) s.Script().Key(KeyChar::CtrlZ);
    });
    EXPECT_GT(S.Beeps(), 0);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST_F(UndoTest, UndoOfARowDeletePutsBackTheLineBuffer) {
    Keys([](EditorSession& s) { s.Script().Keys("first").Extended(Scan::AltY); });
    Keys([](EditorSession& s) { s.Go(1, 3).Script().Keys("second").Extended(Scan::Home).Extended(Scan::AltY); });
    // The buffer holds screen cells with no terminating zero, so the string is built with an
    // explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(LineBuffer.Chars[0]), 6), "second");
    Press(KeyChar::CtrlZ);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(LineBuffer.Chars[0]), 5), "first");
    EXPECT_EQ(PageText(3).substr(0, 7), "second ");
    // Beyond comparing the buffer's bytes, this shows that Alt-U uses the restored row: it inserts
    // "first", not "second".
    Keys([](EditorSession& s) { s.Go(1, 10).Script().Extended(Scan::AltU); });
    EXPECT_EQ(PageText(10).substr(0, 6), "first ");
}

// The SAUCE record belongs to the page it came with: undoing a clear gives
// it back, undoing a load takes the loaded one away, and a save then writes
// the record of the page on screen.
TEST_F(UndoTest, TheSauceRecordFollowsThePage) {
    SauceRecord record;
    record.Title = "Night city";
    record.Author = "Artist";
    record.Group = "Crew";
    record.Date = "19960101";
    Dir.Write("ART.ANS", "\x1b[1;33mart\r\n" + SauceTrailer(record));
    // Reads the global record anew at every call and turns a missing one into a fixed text, so one
    // comparison covers both having a record and having none.
    auto title = [] { return PageSauce ? PageSauce->Title : std::string("(none)"); };

    Keys([](EditorSession& s) { s.Script().Keys("mine"); });
    Keys([](EditorSession& s) { s.Script().Extended(Scan::AltL).Keys("art.ans\r").Key(12); });
    ASSERT_EQ(title(), "Night city");
    Keys([](EditorSession& s) { s.Script().Extended(Scan::AltC).Key(12); });
    ASSERT_EQ(title(), "(none)");
    // The history is typing, load, clear. The first undo returns to the loaded page and its
    // record, the second to the typed page, which never had one.
    const char* back[] = {"Night city", "(none)"};  // the clear undone, then the load
    for (const char* expected : back) {
        Press(KeyChar::CtrlZ);
        EXPECT_EQ(title(), expected);
    }
    EXPECT_EQ(PageText(1).substr(0, 5), "mine ");
    // Redoing runs the other way: the load brings the record in again and the clear removes it.
    const char* forward[] = {"Night city", "(none)"};
    for (const char* expected : forward) {
        Press(KeyChar::CtrlY);
        EXPECT_EQ(title(), expected);
    }

    // Back to the loaded page and saved: the file has the artist's record.
    Press(KeyChar::CtrlZ);
    // The added character makes a new step on the loaded page, so the record must survive an edit
    // as well as the undo before it.
    Keys([](EditorSession& s) { s.Script().Keys("!").Extended(Scan::AltS).Keys("Aout\r"); });
    std::string bytes = Dir.Read("OUT.ANS");
    SauceRecord saved;
    ASSERT_TRUE(ParseSauce(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), saved));
    EXPECT_EQ(saved.Title, "Night city");
    EXPECT_EQ(saved.Author, "Artist");
    EXPECT_EQ(saved.Group, "Crew");
    // The size in the record is that of the picture alone: the record itself and the single
    // end-of-file byte in front of it are subtracted from the length of the file.
    EXPECT_EQ(saved.FileSize, bytes.size() - SauceRecordSize - 1);
}

}  // namespace
}  // namespace ruzoruda::testing
