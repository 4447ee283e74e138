// Alt-V: the page played at a modem's speed, then shown again as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "editor/canvas.h"
#include "editor/commands/play_page.h"
#include "editor/commands/save.h"
#include "platform/pc_keys.h"
#include "screenfiles/paced_play.h"
#include "support/program_runner.h"

namespace ruzoruda::testing {
namespace {

// Notes the frames of the playing: those that show the page's first row
// with the status line gone (the title screen never has "Hello"), and when
// the screen was first cleared for it.
struct PlayHost : ScriptedHost {
    int PlayedFrames = 0;
    bool Cleared = false;
    uint64_t ClearedMs = 0, HelloMs = 0;
    void Present() override {
        bool blank = true;
        for (int y = 1; y <= ScreenHeight; ++y) blank = blank && ScreenText(y) == std::string(80, ' ');
        if (blank && !Cleared) ClearedMs = Now;
        Cleared = Cleared || blank;
        if (ScreenText(25) == std::string(80, ' ') && ScreenText(1, 1, 5) == "Hello" && PlayedFrames++ == 0)
            HelloMs = Now;
        ScriptedHost::Present();
    }
};

struct Snapshot {
    Cell Screen[ScreenHeight][ScreenWidth];
    std::string Page;
    bool Unsaved;
    int CursorX, CursorY;
};

Snapshot Take() {
    Snapshot s;
    std::memcpy(s.Screen, ScreenCells, sizeof ScreenCells);
    for (int row = 1; row <= PageRows; ++row) s.Page += PageText(row);
    s.Unsaved = ScreenChanged;
    s.CursorX = HardwareCursorX;
    s.CursorY = HardwareCursorY;
    return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (a.Screen[y][x].Char != b.Screen[y][x].Char || a.Screen[y][x].Attr != b.Screen[y][x].Attr) {
                ADD_FAILURE() << "cell (" << x + 1 << ", " << y + 1 << "): " << int(a.Screen[y][x].Char) << "/"
                              << int(a.Screen[y][x].Attr) << " then " << int(b.Screen[y][x].Char) << "/"
                              << int(b.Screen[y][x].Attr);
                return;
            }
    EXPECT_EQ(a.Page, b.Page);
    EXPECT_EQ(a.Unsaved, b.Unsaved);
    EXPECT_EQ(a.CursorX, b.CursorX);
    EXPECT_EQ(a.CursorY, b.CursorY);
}

// Two Ctrl-L for the title and the welcome, "Hello" in yellow on row 1 and
// the cursor moved on, then the keys of the case.
Snapshot RunWith(PlayHost& host, void (*keys)(PlayHost&)) {
    host.Key(12).Key(12);
    host.Keys("Hello").Extended(Scan::Down);
    keys(host);
    RunProgram(host);
    return Take();
}

TEST(PlayPage, ThePageIsPlayedAndThenShownAsItWas) {
    PlayHost plain;
    Snapshot before = RunWith(plain, [](PlayHost&) {});
    ASSERT_TRUE(before.Unsaved);
    struct Case {
        const char* Name;
        void (*Keys)(PlayHost&);
        bool Played;
    } cases[] = {
        {"at 9600, a key after the end", [](PlayHost& h) { h.Extended(Scan::AltV).Key('4').Wait(2000).Key('z'); },
         true},
        {"a key part-way", [](PlayHost& h) { h.Extended(Scan::AltV).Key('1').Wait(1500).Key(' '); }, true},
        {"unlimited", [](PlayHost& h) { h.Extended(Scan::AltV).Key('8').Wait(100).Key(KeyChar::Enter); }, true},
        {"Esc at the question", [](PlayHost& h) { h.Extended(Scan::AltV).Key(KeyChar::Esc); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayHost host;
        Snapshot after = RunWith(host, c.Keys);
        ExpectSame(before, after);
        EXPECT_EQ(host.PlayedFrames > 0, c.Played);
    }
}

TEST(PlayPage, ThePlayTakesTheLinesTime) {
    PlayHost host;
    RunWith(host, [](PlayHost& h) { h.Extended(Scan::AltV).Key('3').Wait(5000).Key('z'); });
    // The page's codes, a dozen bytes or so at 2400 bits a second: "Hello"
    // builds up over several frames, then stands until the key.
    ASSERT_TRUE(host.Cleared);
    EXPECT_GT(host.PlayedFrames, 1);
    EXPECT_GE(host.HelloMs - host.ClearedMs, LineTimeMs(5, 2400));
    EXPECT_LT(host.HelloMs - host.ClearedMs, 1000u);
}

TEST(PlayPage, TheLastAnswerIsOfferedNextTime) {
    PlayHost host;
    RunWith(host, [](PlayHost& h) { h.Extended(Scan::AltV); });
    EXPECT_NE(ScreenText(24).find("[4] :"), std::string::npos) << ScreenText(24);
    RunWith(host, [](PlayHost& h) {
        h.Extended(Scan::AltV).Key('7').Key('z');
        h.Extended(Scan::AltV);
    });
    EXPECT_NE(ScreenText(24).find("[7] :"), std::string::npos) << ScreenText(24);
    EXPECT_EQ(PlaySpeeds[PlaySpeedChoice], 57600);
}

TEST(PlayPage, ThePageGoesInTheLastSaveFormat) {
    struct Case {
        const char* Keys;  // after Alt-S
        std::optional<SaveFormat> Format;
    } cases[] = {
        {"\x1b", std::nullopt},          // no save: ANSI
        {"Vpic\r", SaveFormat::Avatar},  // AVATAR
        {"Ipic\r", SaveFormat::Ascii},   // plain text
        {"Apic\r", SaveFormat::Ansi},    // ANSI
        {"Tpic\r", SaveFormat::Ansi},    // all three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        ScratchDirectory dir;
        PlayHost host;
        host.Key(12).Key(12).Keys("Hello").Extended(Scan::Down);
        host.Extended(Scan::AltS).Keys(c.Keys).Key(12).Extended(Scan::AltV).Key('8').Wait(10).Key('z');
        RunProgram(host);
        EXPECT_EQ(LastSaveFormat, c.Format);
        EXPECT_GT(host.PlayedFrames, 0);
    }
}

}  // namespace
}  // namespace ruzoruda::testing
