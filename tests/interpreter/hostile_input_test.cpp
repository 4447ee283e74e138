// Screen files built to hurt: each must play to its end, the screen staying
// consistent, with bells and music taking virtual time only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "interpreter/startup.h"
#include "platform/console.h"
#include "screenfiles/play_file.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

// Plays large or awkward byte streams from a file and checks that the player finishes with the
// console intact. SetUp puts a fresh console and interpreter on a scripted host, console first;
// Play then succeeds only if the file opens, plays and leaves the console's invariants holding.
// Tests read the screen or the host's clock afterwards.
struct HostileInput : ::testing::Test {
    ScriptedHost host;
    testing::ScratchDirectory dir;

    void SetUp() override {
        // Otherwise the log would grow with every tone, by millions of entries in the bell test.
        host.LogTones = false;
        testing::ResetMachine(host);
        ConsoleStartup();
        InterpreterLayerStartup();
    }

    // Writes `repeat` copies of chunk (plus a tail) and plays the file.
    bool Play(const std::string& chunk, size_t repeat, const std::string& tail = "") {
        {
            FILE* out = std::fopen("HOSTILE.ANS", "wb");
            for (size_t i = 0; i < repeat; ++i) std::fwrite(chunk.data(), 1, chunk.size(), out);
            std::fwrite(tail.data(), 1, tail.size(), out);
            std::fclose(out);
        }
        TextFile file;
        AssignFile(file, "HOSTILE.ANS");
        ResetFile(file);
        if (LastIoResult() != 0) return false;
        ConsoleAttr = 15;
        ClearCanvas();
        bool ok = PlayScreenFile(file);
        CloseFile(file);
        CaptureScreen(Canvas);
        return ok && ConsoleInvariantsHold();
    }
};

TEST_F(HostileInput, AHundredMegabytesOfLineFeedsPlayThrough) {
    EXPECT_TRUE(Play(std::string(1 << 20, '\n'), 100, "end"));
    EXPECT_EQ(testing::ScreenText(25, 1, 3), "end");
}

TEST_F(HostileInput, AMillionBellsRingInVirtualTime) {
    EXPECT_TRUE(Play(std::string(1000, '\x07'), 1000, "X"));
    // Each bell pauses three times for 40 ms, 120 in all, and moves no cursor, so X lands in the
    // first cell.
    EXPECT_EQ(host.Now, 1000000u * 120u);
    EXPECT_EQ(ScreenCells[0][0].Char, 'X');
}

TEST_F(HostileInput, EndlessMusicStringsPlayInVirtualTime) {
    EXPECT_TRUE(Play("\x1b[MT255L64O6" + std::string(200, 'C') + "\x0e", 5000, "Y"));
    EXPECT_GT(host.Now, 0u);
    EXPECT_EQ(ScreenCells[0][0].Char, 'Y');
}

TEST_F(HostileInput, NestedAvatarPatternsCannotMultiply) {
    // Each level repeats the level below: unbounded, this doubles per level.
    std::string pattern = "X";
    for (int level = 0; level < 30; ++level) {
        std::string outer = "\x16\x19";
        // Each level adds four bytes, from 1 to 121 after thirty, so the length fits its byte.
        outer += static_cast<char>(pattern.size() > 255 ? 255 : pattern.size());
        outer += pattern.substr(0, 255);
        outer += '\xff';
        pattern = outer;
    }
    // The three-byte pattern is itself a pattern's opening: replayed twice it starts another,
    // which takes the X, 88, as its count.
    EXPECT_TRUE(Play("\x16\x19\x03\x16\x19\x03\x02X", 1000, pattern));
}

TEST_F(HostileInput, RandomBytesLeaveTheConsoleConsistent) {
    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 1 << 20; ++i) {
        // The fixed seed repeats the same bytes on every run; the top eight bits are used because
        // the low ones cycle quickly.
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 24);
    }
    EXPECT_TRUE(Play(bytes, 4));
}

}  // namespace
}  // namespace ruzoruda
