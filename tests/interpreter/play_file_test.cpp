/*
 * Writes bytes to a scratch file, plays it with PlayScreenFile and checks the screen and parse
 * state left behind. A 0x1A byte ends the playing only outside a sequence, and a sequence still
 * open when the file ends stays open for whatever is written next. Interpreting the same bytes one
 * at a time gives the reference picture.
 */
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "interpreter_fixture.h"
#include "screenfiles/play_file.h"

namespace ruzoruda {
namespace {

struct PlayFileTest : InterpreterTest {
    testing::ScratchDirectory scratch;

    bool PlayBytes(const std::string& bytes) {
        scratch.Write("SCREEN.ANS", bytes);
        TextFile file;
        // The name is relative, so the file is found only while the scratch directory is the
        // working directory.
        AssignFile(file, "SCREEN.ANS");
        ResetFile(file);
        // A fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(LastIoResult(), 0);
        bool ok = PlayScreenFile(file);
        CloseFile(file);
        return ok;
    }

    // Packs a cell with its colour in the high byte: 'A' in colour 7 gives 0x0741. The cursor and
    // current colour follow, so one comparison covers them too.
    static std::vector<uint16_t> Screen() {
        std::vector<uint16_t> cells;
        for (auto& row : ScreenCells)
            for (auto& cell : row) cells.push_back(static_cast<uint16_t>(cell.Char | cell.Attr << 8));
        cells.push_back(static_cast<uint16_t>(CursorX() | CursorY() << 8));
        cells.push_back(ConsoleAttr);
        return cells;
    }
};

TEST_F(PlayFileTest, WhereLoadingStops) {
    // A 0x1A inside quotes, or in the ESC [ M string that 0x0E closes, belongs to the sequence.
    // Literals are split because \x takes in every hex digit after it.
    const std::pair<std::string, std::string> cases[] = {
        {"ABC\x1a" "DEF", "ABC  "},
        {"AB\x1b[\"\x1a\"mCD\x1a" "E", "ABCD "},
        {"AB\x1b[M\x1a" "C\x0e" "CD\x1a" "E", "ABCD "},
        {"AB\x1b[\"x\x1a", "AB   "},
        {"AB\x1b", "AB   "},
        {"\x1a" "ABC", "     "},
    };
    for (const auto& [bytes, row1] : cases) {
        SetUp();
        EXPECT_TRUE(PlayBytes(bytes));
        EXPECT_EQ(testing::ScreenText(1, 1, 5), row1) << ::testing::PrintToString(bytes);
    }
}

TEST_F(PlayFileTest, AFileEndingInsideASequenceLeavesItOpen) {
    PlayBytes("X\x1b[1;");
    EXPECT_TRUE(InSequence());
    WriteCodes("\x1b[1;1H");
    EXPECT_FALSE(InSequence());
}

// The player hands runs of text straight to the screen; the picture must be
// the one that byte-by-byte interpretation gives, across buffer refills too.
TEST_F(PlayFileTest, PlayingMatchesByteByByteInterpretation) {
    std::vector<std::string> inputs;
    for (const auto& path : testing::CorpusFiles()) inputs.push_back(testing::ReadWholeFile(path));
    std::string long_text;
    // The 3,000 lines come to 55,890 bytes.
    for (int i = 0; i < 3000; ++i) long_text += "line " + std::to_string(i) + " \x1b[1;3" + std::to_string(i % 8) + "m\r\n";
    inputs.push_back(long_text);
    for (const auto& bytes : inputs) {
        SetUp();
        PlayBytes(bytes);
        std::vector<uint16_t> played = Screen();
        SetUp();
        for (char c : bytes) {
            // InSequence must be asked before the byte is interpreted, since the answer depends on
            // the bytes before it.
            if (c == '\x1a' && !InSequence()) break;
            InterpretByte(static_cast<uint8_t>(c));
        }
        EXPECT_TRUE(played == Screen()) << bytes.size() << " bytes";
    }
}

TEST_F(PlayFileTest, AReadErrorPartWayIsReported) {
    // A directory opened as a file: every read fails.
    TextFile file;
    // The descriptor is put in by hand, without AssignFile and ResetFile, so the test closes it
    // itself.
    file.Fd = open(scratch.Path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(file.Fd, 0);
    file.Mode = TextFile::Mode::Reading;
    EXPECT_FALSE(PlayScreenFile(file));
    close(file.Fd);
}

}  // namespace
}  // namespace ruzoruda
