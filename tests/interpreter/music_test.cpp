/*
 * Plays tune strings through PlayMusic and compares what the host logged, tones in hertz, pauses
 * in milliseconds and stops, with the expected text. The settings a tune makes stay in the global
 * MusicSettings after it ends, so the table-driven tests call MusicStartup before each case to
 * keep one tune's octave, tempo or length out of the next.
 */
#include <string>

#include "interpreter_fixture.h"

namespace ruzoruda {
namespace {

struct MusicTest : InterpreterTest {
    std::string Play(const char* tune) {
        host.ToneLog.clear();
        PlayMusic(ShortText(tune));
        return Log();
    }
    // The first tone a tune sounds.
    std::string FirstTone(const char* tune) {
        Play(tune);
        // rfind from position 0 matches only at the start of the line, so stops and pauses ahead
        // of the tone are passed over.
        for (const auto& line : host.ToneLog)
            if (line.rfind("tone ", 0) == 0) return line;
        return "none";
    }
};

TEST_F(MusicTest, ThreeQuarterNotesAtTempo120) {
    // A quarter note at tempo 120 lasts 60000 / 120 = 500 ms. Seven eighths of it sound, 437.5
    // logged as 438, and the 62 of silence fill it up to 500. The last stop belongs to the end of
    // the tune.
    EXPECT_EQ(Play("T120L4CDE"),
              "tone 523, pause 438, stop, pause 62, tone 587, pause 438, stop, pause 62, "
              "tone 659, pause 438, stop, pause 62, stop");
}

TEST_F(MusicTest, Pitches) {
    // N1 is C of octave 0 and an octave has twelve numbers, so N37 is C of octave 3, the start-up
    // octave. O9 plays as octave 6. Numbers wrap at 16 bits: O65537 is octave 1.
    const std::pair<const char*, const char*> cases[] = {
        {"cde", "tone 523"},   {"C#", "tone 554"},   {"C+", "tone 554"},      {"D-", "tone 554"},  {"O2B+", "tone 523"},
        {"O3C-", "tone 494"},  {"O2A", "tone 440"},  {"O9C", "tone 4186"},    {"OC", "tone 65"},   {"O0<C", "tone 65"},
        {"O6>C", "tone 4186"}, {"O3<C", "tone 262"}, {"O3>C", "tone 1047"},   {"N0", "tone 65"},   {"N99", "tone 7902"},
        {"O0N37", "tone 523"}, {"N2", "tone 70"},    {"N7", "tone 93"},       {"N48", "tone 987"}, {"N53", "tone 1329"},
        {"O6B", "tone 7902"},  {"X 5C", "tone 523"}, {"O65537C", "tone 131"},
    };
    for (auto [tune, tone] : cases) {
        MusicStartup();
        EXPECT_EQ(FirstTone(tune), tone) << tune;
    }
}

TEST_F(MusicTest, Durations) {
    // Each dot or comma multiplies the time by 1.5: C4,, lasts 500 * 1.5 * 1.5 = 1125 ms, split
    // into 984 and 141. A quarter rest takes 480 ms, not 500.
    const std::pair<const char*, const char*> cases[] = {
        {"C8", "tone 523, pause 219, stop, pause 31, stop"},
        {"C0", "tone 523, pause 438, stop, pause 62, stop"},
        {"C4.", "tone 523, pause 656, stop, pause 94, stop"},
        {"C4,,", "tone 523, pause 984, stop, pause 141, stop"},
        {"MSC", "tone 523, pause 375, stop, pause 125, stop"},
        {"MNC", "tone 523, pause 438, stop, pause 62, stop"},
        {"MBMFC", "tone 523, pause 438, stop, pause 62, stop"},
        {"MLCD", "tone 523, pause 500, tone 587, pause 500, stop"},
        {"L65537C", "tone 523, pause 1750, stop, pause 250, stop"},
        {"L0C", "tone 523, pause 438, stop, pause 62, stop"},
        {"L65C", "tone 523, pause 438, stop, pause 62, stop"},
        {"L8LC", "tone 523, pause 438, stop, pause 62, stop"},
        {"T31C", "tone 523, pause 438, stop, pause 62, stop"},
        {"T256C", "tone 523, pause 438, stop, pause 62, stop"},
        {"T60C", "tone 523, pause 875, stop, pause 125, stop"},
        {"P", "stop, pause 480, stop"},
        {"P0", "stop, pause 480, stop"},
        {"P4.", "stop, pause 720, stop"},
        {"P8", "stop, pause 240, stop"},
        {"N1.", "tone 65, pause 656, stop, pause 94, stop"},
        {"", "stop"},
        {"X 5", "stop"},
        // No pitch below C of octave 0 or above B of octave 6: a rest.
        {"O0C-", "stop, pause 500, stop"},
        {"O6B#", "stop, pause 500, stop"},
        // Times beyond 16 bits are cut to 65,535 ms.
        {"T32P1...........", "stop, pause 65535, stop"},
        {"T32L1C..........", "tone 523, pause 57343, stop, pause 8192, stop"},
    };
    for (auto [tune, log] : cases) {
        MusicStartup();
        EXPECT_EQ(Play(tune), log) << tune;
    }
}

TEST_F(MusicTest, SettingsLastForTheWholeRunUntilStartUp) {
    Play("T60O4L8MS");
    EXPECT_EQ(MusicSettings.Tempo, 60);
    EXPECT_EQ(MusicSettings.Octave, 4);
    EXPECT_EQ(MusicSettings.DefaultLength, 8);
    EXPECT_EQ(MusicSettings.Articulation, 6);
    // An eighth at tempo 60 is 500 ms, and articulation 6 sounds six eighths of it, 375.
    EXPECT_EQ(Play("C"), "tone 1047, pause 375, stop, pause 125, stop");
    MusicStartup();
    EXPECT_EQ(Play("C"), "tone 523, pause 438, stop, pause 62, stop");
}

TEST_F(MusicTest, ManyDotsNeitherOverflowNorHang) {
    std::string tune = "T32L1C";
    // Six characters and 249 dots make a tune of 255.
    tune += std::string(249, '.');
    EXPECT_EQ(Play(tune.c_str()), "tone 523, pause 57343, stop, pause 8192, stop");
    tune = "T32L64P" + std::string(248, ',');
    EXPECT_EQ(Play(tune.c_str()), "stop, pause 65535, stop");
}

}  // namespace
}  // namespace ruzoruda
