// Pasted text in the whole program: typed into the page as if by hand, taken
// by a prompt only as far as the prompt goes, never the answer to a question.
#include <gtest/gtest.h>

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

TEST(Paste, ClosingTheHelpWindowDropsTheRest) {
    EditorSession s;
    s.Script().Extended(Scan::AltH).Wait(1).Paste("abc").Keys("d");
    s.Run();
    EXPECT_EQ(FirstRow(), "d");
}

}  // namespace
}  // namespace ruzoruda::testing
