// The colour grid of Alt-A, driven through the whole program.
#include <gtest/gtest.h>

#include <vector>

#include "editor/canvas.h"
#include "editor/color_dialog.h"
#include "editor/dialogs_support.h"
#include "editor/editor_session.h"

namespace ruzoruda::testing {
namespace {

// Nine cells, room for "Color:" and three digits; a shorter number leaves blanks at the end, which
// the expected texts must include.
std::string ColorField() { return ScreenText(25, 9, 17); }

TEST(ColorDialog, EnterAtOnceKeepsTheColourAndTheScreen) {
    EditorSession s;
    s.Script().Keys("ab");
    s.Run();
    // Taken between Run and Continue, so it holds the typed "ab" but nothing of the dialog, which
    // opens and closes in the second part.
    ScreenSnapshot before = ScreenSnapshot::Take();
    s.Script().Extended(Scan::AltA).Key(13);
    s.Continue();
    EXPECT_EQ(CurrentColor, 15);
    EXPECT_EQ(ColorField(), "Color:15 ");
    EXPECT_TRUE(ScreenIsAsIn(before));
    EXPECT_TRUE(PageMatchesScreen());
}

TEST(ColorDialog, MovesAndWraps) {
    struct Case {
        const char* name;
        std::vector<ScriptEvent> keys;
        uint8_t colour;
    };
    auto ext = [](uint8_t scan) { return ScriptEvent{ScriptEvent::Kind::ExtendedKey, scan, 0}; };
    auto key = [](uint8_t code) { return ScriptEvent{ScriptEvent::Kind::Key, code, 0}; };
    // A colour is background times 16 plus foreground, and the session starts at 0x0F. Down adds
    // one to the foreground and Right one to the background, so 15 goes on to 0 and, with eight
    // backgrounds, Left from 0 gives 7: 0x7F.
    const Case cases[] = {
        {"down from 15 wraps to black on black", {ext(Scan::Down)}, 0x00},
        {"left from background 0 wraps to 7", {ext(Scan::Left)}, 0x7F},
        {"up", {ext(Scan::Up)}, 0x0E},
        {"right", {ext(Scan::Right)}, 0x1F},
        {"right eight times comes round", std::vector<ScriptEvent>(8, ext(Scan::Right)), 0x0F},
        {"down then right twice", {ext(Scan::Down), ext(Scan::Right), ext(Scan::Right)}, 0x20},
        {"the letters H K M P move nothing", {key('P'), key('H'), key('K'), key('M')}, 0x0F},
        {"other keys are dropped", {key('x'), key(' '), ext(Scan::Home), ext(Scan::PgDn)}, 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession s;
        s.Script().Extended(Scan::AltA);
        for (const ScriptEvent& e : c.keys) s.Script().Script.push_back(e);
        s.Script().Key(13).Keys("x");
        s.Run();
        EXPECT_EQ(CurrentColor, c.colour);
        // The next character typed takes the chosen colour.
        EXPECT_EQ(Canvas.Chars[0][0], 'x');
        EXPECT_EQ(Canvas.Colors[0][0], c.colour);
        EXPECT_TRUE(PageMatchesScreen());
    }
}

TEST(ColorDialog, MarkerAndPreviewFollowTheKeys) {
    EditorSession s;
    s.Script().Extended(Scan::AltA).Extended(Scan::Right).Extended(Scan::Down);
    s.Run();  // stops with the dialog open: foreground 0, background 1
    EXPECT_EQ(ScreenText(5, 32, 47), "\xB4 Change Color \xC3");
    // Foreground f stands on row 6 + f and background b in the three columns from 28 + 3b, so
    // colour 0x10 is at row 6, columns 31 to 33. ScreenText takes the row first, ScreenAttr the
    // column.
    EXPECT_EQ(ScreenText(6, 31, 33), "[*]");
    EXPECT_EQ(ScreenAttr(31, 6), 15);
    EXPECT_EQ(ScreenAttr(32, 6), 0x10);
    EXPECT_EQ(ScreenAttr(33, 6), 15);
    // The cell the marker left is plain again, and the grid shows every
    // colour in its own attribute.
    EXPECT_EQ(ScreenText(21, 31, 33), " * ");
    EXPECT_EQ(ScreenAttr(31, 21), 0x1F);
    EXPECT_EQ(ScreenText(13, 49, 51), " * ");
    EXPECT_EQ(ScreenAttr(50, 13), 0x77);
    EXPECT_EQ(ColorField(), "Color:16 ");
    EXPECT_EQ(ScreenAttr(9, 25), 0x10);
}

TEST(ColorDialog, EscKeepsTheOldColourAndShowsItAgain) {
    EditorSession s;
    s.Script().Extended(Scan::AltA).Extended(Scan::Right).Key(13);  // 0x1F
    // From 0x1F these keys preview 0x10 and then 0x00, so the Esc has a change to take back.
    s.Script().Extended(Scan::AltA).Extended(Scan::Down).Extended(Scan::Left).Key(27);
    s.Run();
    EXPECT_EQ(CurrentColor, 0x1F);
    EXPECT_EQ(ColorField(), "Color:31 ");
    EXPECT_EQ(ScreenAttr(9, 25), 0x1F);
    EXPECT_EQ(ScreenAttr(17, 25), 0x00);
}

TEST(ColorDialog, BlinkingStartColourStartsWithoutBlink) {
    EditorSession s;
    s.Run();
    std::vector<int> previews;
    // A lambda without captures can still use a static, so the callback reaches the local vector
    // through this pointer.
    static std::vector<int>* seen;
    seen = &previews;
    s.Script().Key(27);
    // PickColor is called directly and takes the Esc from the session's script. Bit 7 of 0x8F is
    // dropped before the first preview, and Esc gives back that 0x0F, not 0x8F.
    uint8_t result = PickColor(0x8F, [](uint8_t c) { seen->push_back(c); });
    EXPECT_EQ(result, 0x0F);
    ASSERT_FALSE(previews.empty());
    EXPECT_EQ(previews.front(), 0x0F);
    // The marker stood on foreground 15, background 0 and has been taken away.
    EXPECT_EQ(ScreenText(21, 28, 30), " * ");
    EXPECT_EQ(ScreenAttr(29, 21), 0x0F);
}

}  // namespace
}  // namespace ruzoruda::testing
