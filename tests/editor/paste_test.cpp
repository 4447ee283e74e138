// Pasted text in the whole program: typed into the page as if by hand, taken
// by a prompt only as far as the prompt goes, never the answer to a question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "editor/editor_session.h"
#include "platform/pc_keys.h"

namespace ruzoruda::testing {
namespace {

// Each paste below follows a Wait, so that it arrives once the program has
// read the keys before it and waits again, as a paste made at that moment.

// Row 1 of the page without its trailing blanks.
std::string FirstRow() {
    std::string row = PageText(1);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST(Paste, LinesLandRowUnderRow) {
    EditorSession s;
    s.Go(5, 3).Script().Wait(1).Paste("+--+\r|  |\r+--+");
    s.Run();
    EXPECT_EQ(PageText(3).substr(4, 4), "+--+");
    EXPECT_EQ(PageText(4).substr(0, 4), "|  |") << "Enter goes to column 1, as typed by hand";
    EXPECT_EQ(PageText(5).substr(0, 4), "+--+");
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(Paste, SavePromptTakesTheNameAndDropsTheRest) {
    ScratchDirectory dir;
    EditorSession s;
    s.Script().Keys("Hi").Extended(Scan::AltS).Keys("A").Wait(1).Paste("pic\rmore text");
    s.Run();
    EXPECT_TRUE(dir.Exists("PIC.ANS"));
    EXPECT_EQ(FirstRow(), "Hi") << "the rest of the paste was typed into the page";
}

TEST(Paste, QuestionsAreAnsweredOnlyByTypedKeys) {
    struct Case {
        const char* Name;
        void (*Ask)(ScriptedHost&);
    } cases[] = {
        {"quit", [](ScriptedHost& h) { h.Key(27); }},
        {"alt-x", [](ScriptedHost& h) { h.Extended(45); }},
        {"clear", [](ScriptedHost& h) { h.Extended(Scan::AltC); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EditorSession s;
        s.Script().Keys("x");
        c.Ask(s.Script());
        s.Script().Wait(1).Paste("yes").Keys("n").Keys("z");
        s.Run();
        EXPECT_FALSE(LoopFlags.QuitRequested);
        EXPECT_EQ(FirstRow(), "xz");
    }
}

TEST(Paste, SaveQuestionsSkipPastedAnswers) {
    ScratchDirectory dir;
    EditorSession s;
    s.Script().Keys("Hi").Extended(Scan::AltS).Wait(1).Paste("Apic\r").Keys("Ilogo\r");
    s.Run();
    EXPECT_TRUE(dir.Exists("LOGO.ASC"));
    EXPECT_FALSE(dir.Exists("PIC.ANS"));
    EXPECT_EQ(FirstRow(), "Hi");
}

// "line N" as a row of the page starts, blanks after it.
std::string LineText(int n, const char* after = "") {
    std::string text = "line " + std::to_string(n) + after;
    return text + Repeat(8 - static_cast<int>(text.size()), ' ');
}

// The lines of a paste land one to a row; those that do not fit below the
// page's last row are dropped with one beep, never glued onto it.
TEST(Paste, LinesBeyondTheLastRowAreDroppedWithOneBeep) {
    std::string lines;
    for (int n = 1; n <= 30; ++n) lines += "line " + std::to_string(n) + "\r";
    struct Case {
        const char* Name;
        int StartRow;
        std::string Text;
        int LastLine;  // the pasted line on row 24
        int Beeps;
    } cases[] = {
        {"30 lines on an empty page", 1, lines, 24, 1},
        {"from row 20", 20, lines, 5, 1},
        {"exactly to the last row, with its line end", 1, lines.substr(0, lines.find("line 25")), 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EditorSession s;
        s.Go(1, c.StartRow).Script().Wait(1).Paste(c.Text).Wait(1).Keys("!");
        s.Run();
        for (int row = c.StartRow; row < PageRows; ++row)
            EXPECT_EQ(PageText(row).substr(0, 8), LineText(row - c.StartRow + 1)) << "row " << row;
        // Typed keys after the paste are typed as usual, after its last line.
        EXPECT_EQ(PageText(24).substr(0, 8), LineText(c.LastLine, "!"));
        EXPECT_EQ(s.Beeps(), c.Beeps);
        EXPECT_TRUE(PageMatchesScreen());
    }
}

// Each pasted line starts a row of its own: a line as wide as the page (the
// cursor has already wrapped) leaves no empty row, one too long for its row
// in insert mode beeps once and loses only its own end.
TEST(Paste, EachLineStartsARowOfItsOwn) {
    const std::string wide(79, '#');
    EditorSession overtype;
    overtype.Script().Wait(1).Paste(wide + "\r" + wide + "\rend\r");
    overtype.Run();
    EXPECT_EQ(PageText(1), wide);
    EXPECT_EQ(PageText(2), wide);
    EXPECT_EQ(PageText(3).substr(0, 4), "end ");
    EXPECT_EQ(overtype.Beeps(), 0);

    EditorSession insert;
    insert.Script().Extended(Scan::Ins).Wait(1).Paste(std::string(90, 'i') + "\rnext");
    insert.Run();
    EXPECT_EQ(PageText(1), std::string(79, 'i')) << "inserted, the rest of the line dropped";
    EXPECT_EQ(PageText(2).substr(0, 5), "next ") << "the next line on the next row";
    EXPECT_EQ(insert.Beeps(), 1);
}

// What arrives in the burst of a paste (a key behind an end marker inside
// the pasted text) is never one of the commands that end the program,
// write a file, clear the page or run a program; keys typed by hand after
// the burst are.
TEST(Paste, KeysInAPastesBurstStartNoCommand) {
    ScratchDirectory dir;
    // Were Alt-J taken, it would run nothing.
    const char* comspec = std::getenv("COMSPEC");
    const std::string saved = comspec ? comspec : "";
    setenv("COMSPEC", "/bin/true", 1);
    for (uint8_t scan : {Scan::AltX, Scan::AltS, Scan::AltC, Scan::AltJ}) {
        SCOPED_TRACE(static_cast<int>(scan));
        EditorSession s;
        s.Script().Keys("art").Wait(1).Paste("a").BurstExtended(scan).BurstKeys("yAPIC\roy");
        s.Run();
        EXPECT_FALSE(LoopFlags.QuitRequested);
        EXPECT_EQ(s.Host.Suspends, 0);
        EXPECT_EQ(FirstRow(), "arta") << "the rest of the burst is dropped with the command";
        EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{});
    }
    if (comspec)
        setenv("COMSPEC", saved.c_str(), 1);
    else
        unsetenv("COMSPEC");
}

TEST(Paste, ClosingTheHelpWindowDropsTheRest) {
    EditorSession s;
    s.Script().Extended(Scan::AltH).Wait(1).Paste("abc").Keys("d");
    s.Run();
    EXPECT_EQ(FirstRow(), "d");
}

}  // namespace
}  // namespace ruzoruda::testing
