/*
 * Tests how mouse reports and key presses become the input a program reads. Motion, buttons and
 * keys go in either through direct driver calls, which take effect at once, or as steps of a
 * scripted host. They come out of ReadKeyOrMouse as one-byte codes, or of ReadKeyOrMouseEvent,
 * TakeMouseEvent and ReadPointer with positions. The driver's state is global, so each test begins
 * with StartMouse on a host of its own. The Mouse tests cover the codes and relative movement, the
 * Pointer tests the event queue and the absolute position.
 */
#include <deque>
#include <functional>
#include <string>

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
    // A burst runs completely within one wait, so the next poll sees all its reports together. The
    // script goes on only when no burst is left.
    void WaitForInput(int timeout_ms) override {
        if (!Bursts.empty()) {
            auto burst = Bursts.front();
            // The burst is copied and taken off the queue before it runs, so it could add another
            // one without disturbing this call.
            Bursts.pop_front();
            burst();
            return;
        }
        ScriptedHost::WaitForInput(timeout_ms);
    }
};

// Installed must be set before MouseStartup, which derives MousePresent and the threshold from it.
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

// A cell maps to its last pixel: 40 * 8 - 1 = 319 and 13 * 8 - 1 = 103. Reading divides by 8 again
// and counts from 0, so cell (40,13) comes back as (39,12).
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

// The query looks at presses, not at whether the button is down. Two presses make the first query
// true and are cleared by it, so the second is false although the button is still held. Each
// button has its own count.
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

// Plain keys keep their code. Extended keys return scan + 128, as 72 gives 200 and 127 gives 255.
// Adding 128 to scans 128 and 140 would not fit in a byte, and they return scan + 6, which is 134
// and 146.
TEST(Mouse, KeysBecomeCodes) {
    const struct {
        bool Extended;
        uint8_t Key;
        uint8_t Code;
    } cases[] = {
        {false, 13, 13}, {false, 27, 27}, {false, 'a', 'a'}, {true, 72, 200},  {true, 80, 208},  {true, 75, 203},
        {true, 77, 205}, {true, 73, 201}, {true, 81, 209},   {true, 71, 199},  {true, 79, 207},  {true, 59, 187},
        {true, 15, 143}, {true, 16, 144}, {true, 127, 255},  {true, 128, 134}, {true, 140, 146},
    };
    // Both ways are tried, to show that polling the mouse neither changes nor swallows a key.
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

// An extended key outside the known set yields no code at all, and the call reads on until the 'n'
// behind it. Scans 14 and 141 lie just outside the lowest and highest ones accepted above.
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
    // The move has no columns in it, so only centring at start-up could have taken PixelX away
    // from 0.
    host.MouseMove(0, 5).MouseButton(0, true).Key('k');
    EXPECT_EQ(ReadKeyOrMouse(), 'k');
    EXPECT_EQ(MouseDriver.PixelX, 0) << "the pointer was not centred";
}

// A move has to exceed the threshold, not just reach it: with 3, three columns are ignored and
// four are reported. For rows, one is ignored and two are reported. When both directions qualify,
// the row decides.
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
        // This has to follow StartMouse, because start-up sets the threshold to 1.
        HorizontalThreshold = static_cast<int16_t>(c.Threshold);
        // The key behind the move ends the call when the move is too small, so that an ignored
        // move shows as 'k'.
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
        // The log is emptied so that the pause of this one call is all it holds.
        host.ToneLog.clear();
        EXPECT_EQ(ReadKeyOrMouse(), button == 0 ? KeyOrMouse::LeftButton : KeyOrMouse::RightButton);
        ASSERT_EQ(host.ToneLog.size(), 1u);
        EXPECT_EQ(host.ToneLog[0], "pause 200");
        // The press has been used up, so the second report below can come only from the button
        // still being down.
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
    // Both reports come in a single round. As two script steps they could be seen by different
    // polls, and the order of precedence would go untested.
    host.Bursts.push_back([] {
        MouseDriverMoveBy(0, 2);
        MouseDriverButton(0, true);
    });
    EXPECT_EQ(ReadKeyOrMouse(), KeyOrMouse::MovedDown);
}

// A button is reported only when it is down alone. Here both stay down, so the wait goes on until
// the script supplies the key.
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
    // PushKey fills the key buffer directly, so the key and the button are both ready before the
    // first poll.
    PushKey('k');
    MouseDriverButton(1, true);
    EXPECT_EQ(ReadKeyOrMouse(), KeyOrMouse::RightButton);
    // Without this release the held button would be reported again, ahead of the key.
    MouseDriverButton(1, false);
    EXPECT_EQ(ReadKeyOrMouse(), 'k') << "the key stayed for the next call";
}

TEST(Mouse, WaitingForInputLetsTheHostSleep) {
    ScriptedHost host;
    StartMouse(host, true);
    host.Wait(1000).Key('k');
    EXPECT_EQ(ReadKeyOrMouse(), 'k');
    // The wait covers 1000 ms on the host's clock with at most 120 presents, so a round takes over
    // 8 ms on average. A loop that polled without sleeping would go far beyond that.
    EXPECT_GE(host.Now, 1000u);
    EXPECT_LE(host.Presents, 120) << "each round of the wait gives the host time";
}

// The pointer's events as text: "L+5,6" the left button pressed at column 5,
// row 6, "R-" the right one let go, "m" a motion, "w0" / "w1" the wheel up
// or down.
std::string TakeEvents() {
    // Empties the queue, so a second call returns an empty string unless new reports have come in
    // between.
    std::string text;
    MouseEvent e;
    while (TakeMouseEvent(e)) {
        if (!text.empty()) text += ' ';
        // Press and release use Button as an index here: 0 is left, 1 right and 2 middle. For the
        // wheel the number is printed as it is.
        const char* names = "LRM";
        switch (e.Action) {
            case MouseAction::Press: text += std::string(1, names[e.Button]) + "+"; break;
            case MouseAction::Release: text += std::string(1, names[e.Button]) + "-"; break;
            case MouseAction::Motion: text += "m"; break;
            case MouseAction::Wheel: text += "w" + std::to_string(e.Button); break;
        }
        text += std::to_string(e.Column) + "," + std::to_string(e.Row);
    }
    return text;
}

TEST(Pointer, ReportsBecomeEventsInTheirOrderAndState) {
    ScriptedHost host;
    StartMouse(host, true);
    EXPECT_FALSE(ReadPointer().Known) << "nothing is known before the first report";
    MouseDriverReport(MouseAction::Motion, 0, 10, 4);
    MouseDriverReport(MouseAction::Motion, 0, 11, 4);  // replaces the motion still waiting
    MouseDriverReport(MouseAction::Press, MouseButtons::Left, 12, 5);
    // ReadPointer gives the latest position and buttons without taking events, which is why the
    // queue is still complete when it is read below.
    PointerState held = ReadPointer();
    EXPECT_TRUE(held.Known);
    EXPECT_EQ(held.Column, 12);
    EXPECT_EQ(held.Row, 5);
    EXPECT_EQ(held.Held, MouseButtons::LeftBit);
    // The press now stands between this motion and the earlier one, so it is queued as an event of
    // its own.
    MouseDriverReport(MouseAction::Motion, 0, 13, 5);
    MouseDriverReport(MouseAction::Release, MouseButtons::Left, 13, 5);
    MouseDriverReport(MouseAction::Press, MouseButtons::Right, 13, 5);
    MouseDriverReport(MouseAction::Press, MouseButtons::Middle, 13, 5);
    // A release that names no button lets go of every button held.
    MouseDriverReport(MouseAction::Release, MouseButtons::Unknown, 14, 6);
    MouseDriverReport(MouseAction::Wheel, MouseButtons::WheelDown, 14, 6);
    // The release without a name becomes one event for each button still down, right and middle,
    // as the left one was already up. The last item reads as "w1" followed by "14,6".
    EXPECT_EQ(TakeEvents(), "m11,4 L+12,5 m13,5 L-13,5 R+13,5 M+13,5 R-14,6 M-14,6 w114,6");
    EXPECT_EQ(ReadPointer().Held, 0);
    EXPECT_EQ(TakeEvents(), "") << "each event is taken once";
}

TEST(Pointer, AFullQueueKeepsTheNewestEvents) {
    ScriptedHost host;
    StartMouse(host, true);
    // Six reports more than the queue holds push out the six oldest, so the first event left is
    // the one from column 7. Presses and releases are used because waiting motions would replace
    // each other.
    for (int i = 1; i <= MouseQueueSize + 6; ++i)
        MouseDriverReport(i % 2 ? MouseAction::Press : MouseAction::Release, MouseButtons::Left, i, 1);
    MouseEvent first;
    ASSERT_TRUE(TakeMouseEvent(first));
    EXPECT_EQ(first.Column, 7);
    // Starts at 1 for the event already taken above.
    int left = 1;
    while (TakeMouseEvent(first)) ++left;
    EXPECT_EQ(left, MouseQueueSize);
    // This relies on the last call, which finds the queue empty, leaving the event as it was.
    EXPECT_EQ(first.Column, MouseQueueSize + 6);
}

TEST(Pointer, ReportsStillMoveTheCursorPadPointer) {
    ScriptedHost host;
    StartMouse(host, true);
    MovePointer(40, 13);
    MouseDriverReport(MouseAction::Motion, 0, 5, 5);  // the first report only says where the pointer is
    // From (5,5) to (10,3) is five columns right and two rows up, and the pointer moves by that
    // much from where MovePointer put it.
    MouseDriverReport(MouseAction::Motion, 0, 10, 3);
    EXPECT_EQ(ReadMouse().Column, 39 + 5);
    EXPECT_EQ(ReadMouse().Row, 12 - 2);
    // Rows 3 to 6 are a move of three, which does not exceed 3 but is still reported: this
    // threshold applies to columns only.
    HorizontalThreshold = 3;
    host.MouseReport(MouseAction::Motion, 0, 10, 6).Wait(10).Key('k');
    EXPECT_EQ(ReadKeyOrMouse(), KeyOrMouse::MovedDown);
}

TEST(Pointer, StartingOrStoppingReportsForgetsThePointer) {
    ScriptedHost host;
    StartMouse(host, true);
    // Leaves a queued event, a known position and a held button, so that each of the three can be
    // seen to go. A button kept as held would seem stuck if its release were never reported.
    MouseDriverReport(MouseAction::Press, MouseButtons::Left, 3, 3);
    ReportPointer(true);
    EXPECT_EQ(TakeEvents(), "");
    EXPECT_FALSE(ReadPointer().Known);
    EXPECT_EQ(ReadPointer().Held, 0);
}

TEST(Pointer, ReadKeyOrMouseEventTakesBothInTheirTurn) {
    ScriptedHost host;
    StartMouse(host, true);
    // The click is scripted after the 'a' but comes out first, as a press and a release. The three
    // keys then follow in their own order.
    host.Key('a').MouseClick(MouseButtons::Left, 20, 7).Extended(Scan::F1).Key(0xBB);
    KeyOrMouseEvent input = ReadKeyOrMouseEvent();
    ASSERT_TRUE(input.IsMouse) << "a mouse event comes before a key that waits with it";
    EXPECT_EQ(input.Mouse.Action, MouseAction::Press);
    EXPECT_EQ(input.Mouse.Column, 20);
    EXPECT_EQ(input.Mouse.Row, 7);
    EXPECT_EQ(ReadKeyOrMouseEvent().Mouse.Action, MouseAction::Release);
    input = ReadKeyOrMouseEvent();
    EXPECT_FALSE(input.IsMouse);
    EXPECT_EQ(input.Code, 'a');
    // F1 and the character 0xBB have the same code; Extended tells them apart.
    input = ReadKeyOrMouseEvent();
    // F1 has scan 59, and 59 + 128 = 187 = 0xBB.
    EXPECT_EQ(input.Code, 187);
    EXPECT_TRUE(input.Extended);
    input = ReadKeyOrMouseEvent();
    EXPECT_EQ(input.Code, 187);
    EXPECT_FALSE(input.Extended);
}

// The click is passed over and leaves no event, so the first thing returned is the key scripted
// after it.
TEST(Pointer, WithoutAMouseOnlyKeysCome) {
    ScriptedHost host;
    StartMouse(host, false);
    host.MouseClick(MouseButtons::Left, 20, 7).Key('k');
    KeyOrMouseEvent input = ReadKeyOrMouseEvent();
    EXPECT_FALSE(input.IsMouse);
    EXPECT_EQ(input.Code, 'k');
}

}  // namespace
}  // namespace ruzoruda::toolkit_test
