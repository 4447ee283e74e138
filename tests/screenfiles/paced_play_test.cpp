// Playing a file at a line's rate, on the scripted host's virtual clock:
// the time it takes, the frames it shows on the way, the picture it leaves,
// a key that stops it, and where its music goes.
#include <string>

#include "interpreter/interpreter_fixture.h"
#include "platform/keyboard.h"
#include "screenfiles/paced_play.h"
#include "screenfiles/play_file.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {
namespace {

struct PacedPlayTest : InterpreterTest {
    testing::ScratchDirectory scratch;

    PlayEnd Play(const std::string& bytes, int baud) {
        scratch.Write("SCREEN.ANS", bytes);
        TextFile file;
        AssignFile(file, "SCREEN.ANS");
        ResetFile(file);
        EXPECT_EQ(LastIoResult(), 0);
        ClearScreenForFile();
        PlayEnd end = PlayScreenFilePaced(file, baud);
        CloseFile(file);
        return end;
    }

    // The screen the loader's player leaves for the same bytes.
    std::string LoadedScreen(const std::string& bytes) {
        scratch.Write("LOADED.ANS", bytes);
        TextFile file;
        AssignFile(file, "LOADED.ANS");
        ResetFile(file);
        ClearScreenForFile();
        PlayScreenFile(file);
        CloseFile(file);
        return Screen();
    }

    static std::string Screen() { return std::string(reinterpret_cast<const char*>(ScreenCells), sizeof ScreenCells); }
};

// A screen of coloured rows, about n bytes.
std::string Picture(size_t n) {
    std::string bytes;
    for (int row = 0; bytes.size() < n; ++row) {
        bytes += "\x1b[1;3" + std::to_string(row % 8) + "m";
        bytes += std::string(70, static_cast<char>('A' + row % 26)) + "\r\n";
    }
    return bytes.substr(0, n);
}

TEST(PacedPlayArithmetic, LineTimeIsTenBitsAByte) {
    EXPECT_EQ(LineTimeMs(6144, 9600), 6400u);
    EXPECT_EQ(LineTimeMs(240, 2400), 1000u);
    EXPECT_EQ(LineTimeMs(1, 300), 33u);
    EXPECT_EQ(LineTimeMs(5000, 0), 0u);
    EXPECT_EQ(PacingSliceBytes(300), 1u);
    EXPECT_EQ(PacingSliceBytes(9600), 9u);
    EXPECT_EQ(PacingSliceBytes(115200), 115u);
}

TEST_F(PacedPlayTest, TheWholePlayTakesTheLinesTimeAndShowsItOnTheWay) {
    const std::string bytes = Picture(3000);
    const std::string loaded = LoadedScreen(bytes);
    for (int baud : {300, 2400, 9600, 57600, 115200}) {
        SCOPED_TRACE(baud);
        SetUp();
        uint64_t start = host.Now;
        int presents = host.Presents;
        EXPECT_EQ(Play(bytes, baud), PlayEnd::Whole);
        uint64_t expected = LineTimeMs(bytes.size(), baud);
        EXPECT_GE(host.Now - start, expected);
        EXPECT_LE(host.Now - start, expected + 10);
        // A frame at least every 40 ms of the line (a slice is 10 ms, or one byte).
        EXPECT_GE(host.Presents - presents, static_cast<int>(expected / 40));
        EXPECT_EQ(Screen(), loaded);
    }
}

TEST_F(PacedPlayTest, WithoutARateItPlaysAtOnce) {
    const std::string bytes = Picture(3000);
    const std::string loaded = LoadedScreen(bytes);
    uint64_t start = host.Now;
    EXPECT_EQ(Play(bytes, 0), PlayEnd::Whole);
    EXPECT_EQ(host.Now, start);
    EXPECT_EQ(Screen(), loaded);
}

TEST_F(PacedPlayTest, TheTrailerTakesItsLineTimeAndIsNeverShown) {
    SauceRecord record;
    record.Title = "Title";
    record.Comments = {"a comment"};
    const std::string picture = Picture(1000);
    const std::string after_sub = picture + "\x1a" + "after the end";
    for (const std::string& bytes : {picture + SauceTrailer(record), after_sub}) {
        SetUp();
        const std::string loaded = LoadedScreen(bytes);
        uint64_t start = host.Now;
        EXPECT_EQ(Play(bytes, 2400), PlayEnd::Whole);
        uint64_t expected = LineTimeMs(bytes.size(), 2400);
        EXPECT_GE(host.Now - start, expected);
        EXPECT_LE(host.Now - start, expected + 10);
        EXPECT_EQ(Screen(), loaded);
    }
}

TEST_F(PacedPlayTest, AKeyStopsItAndIsTaken) {
    host.Wait(500).Key('x');
    uint64_t start = host.Now;
    EXPECT_EQ(Play(Picture(3000), 2400), PlayEnd::StoppedByKey);
    EXPECT_GE(host.Now - start, 500u);
    EXPECT_LE(host.Now - start, 520u);
    EXPECT_TRUE(KeyBufferEmpty());
    EXPECT_FALSE(InSequence());
}

// Music: its time here is not the line's; sent to the terminal or dropped,
// it takes none, and the speaker plays nothing.
TEST_F(PacedPlayTest, MusicGoesWhereTheHostSendsIt) {
    const std::string tune = "\x1b[MT120L4C\x0e";
    const std::string bytes = Picture(960) + tune + "\x07" + Picture(960);
    struct Case {
        MusicRoute Route;
        uint64_t SoundMs;  // a quarter note and the bell's chime, where they sound here
        std::string Sent;
        bool Tones;
    } cases[] = {
        {MusicRoute::Local, 500 + 120, "", true},
        {MusicRoute::Terminal, 120, tune, false},
        {MusicRoute::Off, 120, "", false},
    };
    for (const Case& c : cases) {
        SetUp();
        host.Route = c.Route;
        host.SentToTerminal.clear();
        uint64_t start = host.Now;
        EXPECT_EQ(Play(bytes, 9600), PlayEnd::Whole);
        uint64_t expected = LineTimeMs(bytes.size(), 9600) + c.SoundMs;
        EXPECT_GE(host.Now - start, expected - 10);
        EXPECT_LE(host.Now - start, expected + 10);
        EXPECT_EQ(host.SentToTerminal, c.Sent);
        EXPECT_EQ(Count("tone 523") > 0, c.Tones) << Log();
        EXPECT_EQ(Count("tone 600") > 0, c.Tones) << Log();
    }
}

}  // namespace
}  // namespace ruzoruda
