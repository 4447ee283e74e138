#include <deque>
#include <functional>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pc_keys.h"
#include "toolkit/mouse.h"
#include "toolkit_fixture.h"

namespace ruzoruda::toolkit_test {
namespace {

// Delivers several mouse reports (and keys) in one round, as a real driver
// may have counted them between two polls.
struct BurstHost : ScriptedHost {
    std::deque<std::function<void()>> Bursts;
    void WaitForInput(int timeout_ms) override {
        if (!Bursts.empty()) {
            auto burst = Bursts.front();
            Bursts.pop_front();
            burst();
            return;
        }
        ScriptedHost::WaitForInput(timeout_ms);
    }
};

void StartMouse(ScriptedHost& host, bool installed) {
    StartToolkit(host);
    MouseDriver.Installed = installed;
    MouseStartup();
}

TEST(Mouse, StartupFindsTheDriverAndSetsTheThreshold) {
    for (bool installed : {false, true}) {
        ScriptedHost host;
        StartMouse(host, installed);
        EXPECT_EQ(MousePresent, installed);
        EXPECT_EQ(HorizontalThreshold, installed ? 1 : 0);
    }
}

TEST(Mouse, PointerCellsMapToPixels) {
    ScriptedHost host;
    StartMouse(host, true);
    MovePointer(40, 13);
    EXPECT_EQ(MouseDriver.PixelX, 319);
    EXPECT_EQ(MouseDriver.PixelY, 103);
    MouseReading reading = ReadMouse();
    EXPECT_EQ(reading.Column, 39);
    EXPECT_EQ(reading.Row, 12);
    MovePointer(1, 1);
    EXPECT_EQ(ReadMouse().Column, 0);
    EXPECT_EQ(ReadMouse().Row, 0);
}

TEST(Mouse, ButtonPressedCountsPressesSinceTheLastQuery) {
    ScriptedHost host;
    StartMouse(host, true);
    EXPECT_FALSE(ButtonPressed(0));
    MouseDriverButton(0, true);
    MouseDriverButton(0, false);
    MouseDriverButton(0, true);
    EXPECT_TRUE(ButtonPressed(0));
    EXPECT_FALSE(ButtonPressed(0));
    EXPECT_FALSE(ButtonPressed(1));
}

TEST(Mouse, KeysBecomeCodes) {
    const struct {
        bool Extended;
        uint8_t Key;
        uint8_t Code;
    } cases[] = {
        {false, 13, 13},  {false, 27, 27},   {false, 'a', 'a'}, {true, 72, 200},  {true, 80, 208},
        {true, 75, 203},  {true, 77, 205},   {true, 73, 201},   {true, 81, 209},  {true, 71, 199},
        {true, 79, 207},  {true, 59, 187},   {true, 15, 143},   {true, 16, 144},  {true, 127, 255},
        {true, 128, 134}, {true, 140, 146},
    };
    for (bool installed : {false, true}) {
        for (const auto& c : cases) {
            ScriptedHost host;
            StartMouse(host, installed);
            if (c.Extended)
                host.Extended(c.Key);
            else
                host.Key(c.Key);
            EXPECT_EQ(ReadKeyOrMouse(), c.Code) << int(c.Key) << (installed ? " with a mouse" : "");
        }
    }
}

TEST(Mouse, UnlistedExtendedKeysAreSkipped) {
    for (uint8_t scan : {14, 26, 39, 51, 58, 69, 70, 74, 76, 78, 141, 200}) {
        ScriptedHost host;
        StartMouse(host, false);
        host.Extended(scan).Key('n');
        EXPECT_EQ(ReadKeyOrMouse(), 'n') << int(scan);
    }
}

TEST(Mouse, WithoutADriverTheMouseIsNeverTouched) {
    ScriptedHost host;
    StartMouse(host, false);
    host.MouseMove(0, 5).MouseButton(0, true).Key('k');
    EXPECT_EQ(ReadKeyOrMouse(), 'k');
    EXPECT_EQ(MouseDriver.PixelX, 0) << "the pointer was not centred";
}

TEST(Mouse, MovementBeyondTheThresholdsIsReported) {
    const struct {
        int Threshold, Columns, Rows;
        uint8_t Code;  // 0: nothing, the key comes through
    } cases[] = {
        {1, 0, -1, 0},
        {1, 0, 1, 0},
        {1, 0, -2, KeyOrMouse::MovedUp},
        {1, 0, 2, KeyOrMouse::MovedDown},
        {1, 1, 0, 0},
        {1, 2, 0, KeyOrMouse::MovedRight},
        {1, -2, 0, KeyOrMouse::MovedLeft},
        {3, 3, 0, 0},
        {3, 4, 0, KeyOrMouse::MovedRight},
        {3, -4, 0, KeyOrMouse::MovedLeft},
        {3, -3, 0, 0},
        {1, 5, 3, KeyOrMouse::MovedDown},
        {1, -5, -3, KeyOrMouse::MovedUp},  // rows win over columns
    };
    for (const auto& c : cases) {
        ScriptedHost host;
        StartMouse(host, true);
        HorizontalThreshold = static_cast<int16_t>(c.Threshold);
        host.MouseMove(c.Columns, c.Rows).Key('k');
        uint8_t expected = c.Code ? c.Code : 'k';
        EXPECT_EQ(ReadKeyOrMouse(), expected) << c.Threshold << " " << c.Columns << "," << c.Rows;
    }
}

TEST(Mouse, ButtonsAreReportedWithAPauseAndTheirPressesDrained) {
    for (int button : {0, 1}) {
        ScriptedHost host;
        StartMouse(host, true);
        host.MouseButton(button, true);
        host.ToneLog.clear();
        EXPECT_EQ(ReadKeyOrMouse(), button == 0 ? KeyOrMouse::LeftButton : KeyOrMouse::RightButton);
        ASSERT_EQ(host.ToneLog.size(), 1u);
        EXPECT_EQ(host.ToneLog[0], "pause 200");
        EXPECT_FALSE(ButtonPressed(button));
        // Held down, the button is reported again at the next call.
        EXPECT_EQ(ReadKeyOrMouse(), button == 0 ? KeyOrMouse::LeftButton : KeyOrMouse::RightButton);
    }
}

TEST(Mouse, AClickIsReportedOnce) {
    // The release arrives while the button's pause runs; the next call must
    // not see the button still down.
    for (int button : {0, 1}) {
        ScriptedHost host;
        StartMouse(host, true);
        host.MouseButton(button, true).MouseButton(button, false).Key('k');
        EXPECT_EQ(ReadKeyOrMouse(), button == 0 ? KeyOrMouse::LeftButton : KeyOrMouse::RightButton);
        EXPECT_EQ(ReadKeyOrMouse(), 'k');
    }
}

TEST(Mouse, MovementInTheSamePollWinsOverTheButton) {
    BurstHost host;
    StartMouse(host, true);
    host.Bursts.push_back([] {
        MouseDriverMoveBy(0, 2);
        MouseDriverButton(0, true);
    });
    EXPECT_EQ(ReadKeyOrMouse(), KeyOrMouse::MovedDown);
}

TEST(Mouse, BothButtonsTogetherReportNothing) {
    BurstHost host;
    StartMouse(host, true);
    host.Bursts.push_back([] {
        MouseDriverButton(0, true);
        MouseDriverButton(1, true);
    });
    host.Key('k');
    EXPECT_EQ(ReadKeyOrMouse(), 'k');
}

TEST(Mouse, AMouseResultComesBeforeAWaitingKey) {
    ScriptedHost host;
    StartMouse(host, true);
    PushKey('k');
    MouseDriverButton(1, true);
    EXPECT_EQ(ReadKeyOrMouse(), KeyOrMouse::RightButton);
    MouseDriverButton(1, false);
    EXPECT_EQ(ReadKeyOrMouse(), 'k') << "the key stayed for the next call";
}

TEST(Mouse, WaitingForInputLetsTheHostSleep) {
    ScriptedHost host;
    StartMouse(host, true);
    host.Wait(1000).Key('k');
    EXPECT_EQ(ReadKeyOrMouse(), 'k');
    EXPECT_GE(host.Now, 1000u);
    EXPECT_LE(host.Presents, 120) << "each round of the wait gives the host time";
}

}  // namespace
}  // namespace ruzoruda::toolkit_test
