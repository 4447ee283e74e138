// The page and the screen show the same picture after every key: control
// bytes in the page, files that end inside a code, loads that fail, and
// the quit question that must not lose unsaved work.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/control_codes.h"
#include "editor/editor_session.h"
#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "platform/pc_keys.h"
#include "toolkit/pages.h"

namespace ruzoruda::testing {
namespace {

// The page's cells, to compare a page before and after.
struct PagePicture {
    Page Planes;
    static PagePicture Take() {
        PagePicture p;
        p.Planes = Canvas;
        return p;
    }
    bool operator==(const PagePicture& other) const { return Planes == other.Planes; }
};

void LoadByName(EditorSession& s, const std::string& name) {
    // The loaded picture (or a message) stays until a key: Ctrl-L, which
    // the editor ignores, once the file has played.
    s.Script().Extended(Scan::AltL).Keys(name).Key(13).Wait(5000).Key(12);
}

void SaveAnsi(EditorSession& s, const std::string& name, bool exists = false) {
    s.Script().Extended(Scan::AltS).Key('A').Keys(name).Key(13);
    if (exists) s.Script().Key('O');
}

// Runs the keys given so far on the running editor and checks the screen
// still shows the page.
::testing::AssertionResult StepKeepsPageAndScreen(EditorSession& s) {
    s.Continue();
    return PageMatchesScreen();
}

struct HeldBackEnding {
    const char* what;
    std::string bytes;
};

// A file that ends inside a code leaves nothing open for the editor's own
// output: typing, row operations and a save after the load all keep the
// page, the screen and the file in agreement.
TEST(PageAndScreen, AFileEndingInsideACodeLeavesTheEditorsOutputAlone) {
    const HeldBackEnding endings[] = {
        {"AVATAR lead-in", "\x16"},
        {"attribute code without its byte", "\x16\x01"},
        {"goto without row", "\x16\x08"},
        {"goto without column", "\x16\x08\x05"},
        {"repeat without its character", "\x19"},
        {"repeat without its count", "\x19x"},
        {"pattern without its length", "\x16\x19"},
        {"pattern short of its bytes", "\x16\x19\x03"},
        {"pattern without its count",
         "\x16\x19\x02"
         "ab"},
        {"area command short of arguments",
         "\x16\x0d\x1f"
         "A"},
        {"ESC", "\x1b"},
        {"ESC [", "\x1b["},
        {"parameters", "\x1b[1;3"},
        {"quoted parameter", "\x1b[\"ab"},
        {"music string", "\x1b[MT120CDE"},
    };
    for (const HeldBackEnding& e : endings) {
        SCOPED_TRACE(e.what);
        ScratchDirectory dir;
        // AVATAR codes play in an .AVT file.
        dir.Write("HELD.AVT", "\x1b[1;33mHELD\r\nrow two" + e.bytes);
        EditorSession s;
        LoadByName(s, "held.avt");
        s.Run();
        EXPECT_FALSE(InSequence());
        EXPECT_TRUE(PageMatchesScreen());
        s.Script().Keys("xy");
        EXPECT_TRUE(StepKeepsPageAndScreen(s));
        EXPECT_EQ(PageText(1).substr(0, 5), "xyLD ");
        s.Script().Extended(Scan::AltY);
        EXPECT_TRUE(StepKeepsPageAndScreen(s));
        s.Script().Extended(Scan::AltU).Extended(Scan::Down).Extended(Scan::AltI);
        EXPECT_TRUE(StepKeepsPageAndScreen(s));
        EXPECT_EQ(PageText(1).substr(0, 5), "xyLD ");
        EXPECT_EQ(PageText(3).substr(0, 8), "row two ");
        PagePicture saved = PagePicture::Take();
        // What the save wrote stays on row 24 until the next key.
        SaveAnsi(s, "out");
        s.Script().Key(12);
        EXPECT_TRUE(StepKeepsPageAndScreen(s));
        LoadByName(s, "out.ans");
        EXPECT_TRUE(StepKeepsPageAndScreen(s));
        EXPECT_TRUE(PagePicture::Take() == saved);
    }
}

// Control bytes typed or placed from a control code are characters of the
// page: shown as their glyphs, kept by every row operation, and drawn again
// as glyphs when row 24 is repainted after a prompt. (The ESC and TAB of the
// token are refused: no saved file could show them.)
TEST(PageAndScreen, ControlBytesInThePageAreShownAsGlyphs) {
    ScratchDirectory dir;
    std::string saved_data = ControlCodeDataDirectory;
    ControlCodeDataDirectory = dir.Path + "/none";
    dir.Write("RUZORUDA.CTL", "\x1b[2J\x16\x01\x1f\tZ\x19x\x05 a token full of codes\r\n");
    const std::string token = "[2J\x16\x01\x1fZ\x19x\x05";

    EditorSession s;
    // Ctrl-V typed between two colours, in overtype and in insert mode.
    s.Script().Keys("a").Key(22).Keys("b").Extended(Scan::Ins).Extended(Scan::Left).Key(22).Extended(Scan::Ins);
    s.Run();
    EXPECT_EQ(PageText(1).substr(0, 5), std::string("a\x16\x16"
                                                    "b "));
    EXPECT_TRUE(PageMatchesScreen());

    s.Go(1, 2).Script().Extended(Scan::AltB).Key(13);
    EXPECT_TRUE(StepKeepsPageAndScreen(s));
    EXPECT_EQ(PageText(2).substr(0, token.size()), token);

    PagePicture before = PagePicture::Take();
    s.Go(1, 1).Script().Extended(Scan::AltY).Extended(Scan::AltU);
    EXPECT_TRUE(StepKeepsPageAndScreen(s));
    s.Go(1, 2).Script().Extended(Scan::AltY).Extended(Scan::AltU);
    EXPECT_TRUE(StepKeepsPageAndScreen(s));
    EXPECT_TRUE(PagePicture::Take() == before);

    // Deleting a character repaints the rest of the row.
    s.Go(1, 2).Script().Extended(Scan::Del);
    EXPECT_TRUE(StepKeepsPageAndScreen(s));
    EXPECT_EQ(PageText(2).substr(0, token.size() - 1), token.substr(1));

    // The row moved to row 24, then a prompt over it and the repaint.
    // Esc at the name asks the picker, and Esc there ends the command.
    s.Go(1, 2).Script().Extended(Scan::AltY);
    s.Go(1, 24).Script().Extended(Scan::AltU).Extended(Scan::AltL).Key(27).Key(27);
    EXPECT_TRUE(StepKeepsPageAndScreen(s));
    EXPECT_EQ(PageText(24).substr(0, token.size() - 1), token.substr(1));
    ControlCodeDataDirectory = saved_data;
}

// With unsaved changes an extended key is no yes either; its scan code is
// taken with it and does nothing.
TEST(PageAndScreen, QuitWithUnsavedChangesTakesAnExtendedKeyAsNo) {
    EditorSession s;
    s.Script().Keys("abc").Key(27).Extended(Scan::AltY);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(PageText(1).substr(0, 4), "abc ");
    EXPECT_TRUE(PageMatchesScreen());
}

// The file chosen in the picker is gone by the time it is opened. The
// screen shows the page again under the message, so the row operations that
// read the screen back keep the drawing. The name holds codes that would
// clear the screen and play a tune: the message shows them as glyphs.
TEST(PageAndScreen, AFileThatCannotBeOpenedAfterThePickerLeavesTheDrawing) {
    struct RemovingHost : EditorHost {
        std::string Doomed;
        void WaitForInput(int timeout_ms) override {
            // Once the picker shows the file, it is removed under it.
            if (!Doomed.empty() && ScreenText(25).find("Select the file to load") != std::string::npos) {
                unlink(Doomed.c_str());
                Doomed.clear();
            }
            EditorHost::WaitForInput(timeout_ms);
        }
    };
    ScratchDirectory dir;
    const std::string name = "X\x1b[2J\x1b[MCDE\x0e.ANS";
    dir.Write(name, "never shown");
    RemovingHost host;
    host.Doomed = dir.Path + "/" + name;
    host.Key(12).Key(12).Keys("drawing").Key(13).Keys("kept");
    // The picker's keys come after a pause, once it shows.
    host.Extended(Scan::AltL).Key(13).Wait(10).Extended(Scan::Right).Key(13).Wait(10);
    host.Extended(Scan::AltI).Extended(Scan::AltS).Keys("Aafter").Key(13).Key(12);
    ASSERT_TRUE(RunProgram(host).ScriptRanOut);

    EXPECT_TRUE(host.Doomed.empty());
    EXPECT_EQ(PageText(1).substr(0, 8), "drawing ");
    EXPECT_EQ(PageText(3).substr(0, 5), "kept ");
    EXPECT_TRUE(PageMatchesScreen());
    // The codes' bytes are shown (as glyphs or the picker's stand-in for
    // a control byte), not acted on.
    EXPECT_TRUE(host.ShowedOnRow24("[2J"));
    EXPECT_TRUE(host.ShowedOnRow24("[MCDE"));
    EXPECT_TRUE(host.ShowedOnRow24(".ANS does not exist!"));
    for (const std::string& event : host.ToneLog) EXPECT_EQ(event.rfind("tone", 0), std::string::npos) << event;
    std::string file = dir.Read("AFTER.ANS");
    EXPECT_NE(file.find("drawing"), std::string::npos) << file;
    EXPECT_NE(file.find("kept"), std::string::npos) << file;
}

// Every message stays on row 24, however long the name it quotes: the name
// gives way at its start.
TEST(PageAndScreen, AMessageQuotingALongNameStaysOnRow24) {
    ScratchDirectory dir;
    EditorSession s;
    s.Run();
    const std::string status = ScreenText(25);
    const std::string typed(65, 'q');
    LoadByName(s, typed);
    s.Continue();
    const std::string cut = "File \x11" + std::string(57, 'Q') + " does not exist!";
    EXPECT_TRUE(s.Host.ShowedOnRow24(cut));
    EXPECT_EQ(ScreenText(25), status);
    EXPECT_TRUE(PageMatchesScreen());
    EXPECT_EQ(ScreenText(24, 1, 79), Repeat(79, ' '));
}

// A key pressed while a file loads stops the load: its bells and tunes at
// once, then the playing; the page is the drawing from before, row 24 says
// so until the next key, and the key itself is not acted on.
TEST(PageAndScreen, AKeyStopsAFileBeingLoaded) {
    ScratchDirectory dir;
    // 255 chimes (about 30 s), then eight whole notes at the slowest tempo,
    // then more text than the page holds.
    dir.Write("NOISY.AVT", std::string("A\x19\x07\xff") + "\x1b[MT32L1CDEFGABC\x0e" + "B\x1b[MT200L8C\x0e" + "C" +
                               std::string(1 << 20, 'w'));
    struct Case {
        const char* what;
        bool press;
        bool extended;
    };
    for (const Case& c : {Case{"no key", false, false}, Case{"Esc", true, false}, Case{"Alt-X", true, true}}) {
        SCOPED_TRACE(c.what);
        EditorSession s;
        s.Script().Keys("old").Extended(Scan::Left);
        s.Run();
        s.ForgetTones();
        const uint64_t start = s.Host.Now;
        s.Script().Extended(Scan::AltL).Keys("noisy.avt").Key(13);
        if (!c.press) s.Script().Wait(200000);
        if (c.press) {
            s.Script().Wait(1000);
            if (c.extended)
                s.Script().Extended(Scan::AltX);
            else
                s.Script().Key(27);
            // Typed ahead for the picture that does not come: dropped too.
            s.Script().Keys("q");
        }
        s.Continue();
        const uint64_t took = s.Host.Now - start;
        if (!c.press) {
            EXPECT_GT(took, 90000u);
            EXPECT_EQ(s.Beeps(), 255);
            // The page keeps the file's first 9,999 rows of 80 columns.
            EXPECT_EQ(PageText(1), "ABC" + Repeat(77, 'w'));
            EXPECT_EQ(LastRow(), 9999);
            EXPECT_TRUE(s.Host.ShowedOnRow24("more than 9999 rows") ||
                        ScreenText(24).find("more than 9999 rows") != std::string::npos);
            EXPECT_FALSE(ScreenChanged);
            continue;
        }
        EXPECT_LT(took, 1500u);
        EXPECT_LE(s.Beeps(), 10);
        const std::string said = "Loading NOISY.AVT stopped: the page is as it was";
        EXPECT_EQ(ScreenText(24, 1, 79), said + Repeat(79 - said.size(), ' '));
        EXPECT_EQ(PageText(1).substr(0, 4), "old ");
        EXPECT_EQ(ScreenText(1, 1, 4), "old ");
        EXPECT_EQ(ScreenText(25, 1, 8), "( 1, 3) ");
        EXPECT_TRUE(ScreenChanged);
        EXPECT_EQ(CursorColumn, 3);
        EXPECT_EQ(PageSlot[1], nullptr);
        // The next key puts row 24 back and is typed as usual.
        s.Script().Keys("z");
        s.Continue();
        EXPECT_EQ(PageText(1).substr(0, 4), "olz ");
        EXPECT_TRUE(PageMatchesScreen());
        EXPECT_EQ(ScreenText(24, 1, 79), Repeat(79, ' '));
        // Undo takes back the z, not a load that did not happen.
        s.Script().Key(KeyChar::CtrlZ).Key(KeyChar::CtrlZ);
        s.Continue();
        EXPECT_EQ(PageText(1).substr(0, 4), "    ");
    }
}

// A flood of refused keys (a paste past the page's end) is worked off
// without a chime for each; the keys a person types after it still beep.
TEST(PageAndScreen, BeepsAreLeftOutWhileMoreKeysWait) {
    EditorSession s;
    s.Run();
    s.ForgetTones();
    const uint64_t start = s.Host.Now;
    s.Script().Keys(std::string(2000, 'p'));
    s.Continue();
    EXPECT_EQ(s.Beeps(), 1);  // the last refused key finds no key after it
    EXPECT_LT(s.Host.Now - start, 1000u);
    EXPECT_EQ(PageText(24), Repeat(79, 'p'));
    for (int i = 0; i < 3; ++i) s.Script().Wait(300).Key('p');
    s.Continue();
    EXPECT_EQ(s.Beeps(), 4);
}

// Blinking cells stay blinking on the screen through a prompt's repaint of
// row 24, so the row operations that read the screen back keep the blink
// in the page, and a save and a load give it back.
TEST(PageAndScreen, BlinkSurvivesPromptsRowOperationsAndASave) {
    ScratchDirectory dir;
    dir.Write("BLINK.ANS", "\x1b[5;1;33;44mtop\x1b[24;1H\x1b[0;5;31mlast\x1b[0m row");
    EditorSession s;
    LoadByName(s, "blink.ans");
    s.Run();
    ASSERT_EQ(ColorAt(24, 1), 0x84);
    SaveAnsi(s, "first");
    s.Script().Key(12);
    s.Go(1, 23).Script().Extended(Scan::AltY);
    EXPECT_TRUE(StepKeepsPageAndScreen(s));
    EXPECT_EQ(ColorAt(23, 1), 0x84) << "row 24, moved up after the prompt's repaint";
    EXPECT_EQ(ColorAt(1, 1), 0x9E);
    PagePicture drawn = PagePicture::Take();
    SaveAnsi(s, "second");
    s.Script().Key(12);
    LoadByName(s, "second.ans");
    EXPECT_TRUE(StepKeepsPageAndScreen(s));
    EXPECT_TRUE(PagePicture::Take() == drawn);
}

}  // namespace
}  // namespace ruzoruda::testing
