#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "interpreter/interpreter_fixture.h"
#include "screenfiles/play_file.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {
namespace {

struct PlayFileTest : InterpreterTest {
    testing::ScratchDirectory scratch;

    // Played under a name that keeps AVATAR codes, unless told.
    bool PlayBytes(const std::string& bytes, const char* name = "SCREEN.AVT") {
        scratch.Write(name, bytes);
        TextFile file;
        AssignFile(file, name);
        ResetFile(file);
        EXPECT_EQ(LastIoResult(), 0);
        bool ok = PlayScreenFile(file);
        CloseFile(file);
        return ok;
    }

    static std::vector<uint16_t> Screen() {
        std::vector<uint16_t> cells;
        for (auto& row : ScreenCells)
            for (auto& cell : row) cells.push_back(static_cast<uint16_t>(cell.Char | cell.Attr << 8));
        cells.push_back(static_cast<uint16_t>(CursorX() | CursorY() << 8));
        cells.push_back(ConsoleAttr);
        return cells;
    }

    void ExpectPlaysAsByteByByte(const std::vector<std::string>& inputs);
};

TEST_F(PlayFileTest, WhereLoadingStops) {
    const std::pair<std::string, std::string> cases[] = {
        {"ABC\x1a"
         "DEF",
         "ABC  "},
        {"AB\x1b[\"\x1a\"mCD\x1a"
         "E",
         "ABCD "},
        {"AB\x1b[M\x1a"
         "C\x0e"
         "CD\x1a"
         "E",
         "ABCD "},
        {"AB\x1b[\"x\x1a", "AB   "},
        {"AB\x1b", "AB   "},
        {"\x1a"
         "ABC",
         "     "},
    };
    for (const auto& [bytes, row1] : cases) {
        SetUp();
        EXPECT_TRUE(PlayBytes(bytes));
        EXPECT_EQ(testing::ScreenText(1, 1, 5), row1) << ::testing::PrintToString(bytes);
    }
}

TEST_F(PlayFileTest, AFileEndingInsideASequenceEndsAtGround) {
    PlayBytes("X\x1b[1;");
    EXPECT_FALSE(InSequence());
}

// The player hands runs of text straight to the screen; the picture must be
// the one that byte-by-byte interpretation gives, across buffer refills too.
// Both with AVATAR codes (an .AVT file, unless its record says ANSI) and
// without (an .ANS file), read as CP437.
void PlayFileTest::ExpectPlaysAsByteByByte(const std::vector<std::string>& inputs) {
    ScreenFileCharset = FileCharset::Cp437;
    for (const auto& bytes : inputs)
        for (const char* name : {"SCREEN.AVT", "SCREEN.ANS"}) {
            SauceRecord record;
            const bool has_record = ParseSauce(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), record);
            const bool avatar = PlaysAvatarCodes(name, has_record ? &record : nullptr);
            SetUp();
            PlayBytes(bytes, name);
            EXPECT_TRUE(AvatarCodes) << "left off";
            std::vector<uint16_t> played = Screen();
            SetUp();
            LineEndsOpen = true;
            AvatarCodes = avatar;
            for (char c : bytes) {
                if (c == '\x1a' && !InSequence()) break;
                InterpretByte(static_cast<uint8_t>(c));
            }
            LineFeedReturns = LineEndsOpen = false;
            AvatarCodes = true;
            EXPECT_TRUE(played == Screen()) << bytes.size() << " bytes, AVATAR " << avatar;
        }
    ScreenFileCharset = FileCharset::Detect;
}

// A file whose first line end is a lone LF had its line ends turned into
// Unix ones: each LF the interpreter acts on as a line feed returns as well.
// A CR or LF that a code takes as its data decides nothing, and a CR as the
// first line end keeps the old way.
TEST_F(PlayFileTest, UnixLineEndsReturnTheCursor) {
    struct Case {
        std::string Bytes;
        std::string Row2;  // columns 1-6
        int CursorColumn;
    };
    const Case cases[] = {
        {"AB\nCD", "CD    ", 3},
        {"AB\r\nCD", "CD    ", 3},
        {"AB\nCD\r", "CD    ", 1},                // a CR after the first line end
        {"AB\r\nCD\nEF", "CD    ", 5},            // CR LF first: a lone LF only feeds
        {"\x1b[\"\x1a\"mab\ncd\n", "cd    ", 1},  // a SUB in a quoted parameter is data
        {"\x1b[\"\r\"mAB\nCD", "CD    ", 3},      // and so is a CR
        {"AB\nCD\x1a\r", "CD    ", 3},            // a CR after the SUB is not the screen's
        {"AB\x1b\nCD", "CD    ", 3},              // LF after ESC still a line feed
        {"AB\x19\n\x02"
         "CD",
         "      ", 3},  // a repeated LF: two feeds, both return
        {"\x16\x01\x0a"
         "AB\nCD",
         "CD    ", 3},  // 0x0A as an AVATAR colour
        {"\x16\x08\x0a\x05"
         "AB\n",
         "      ", 1},                      // 0x0A as an AVATAR row
        {"AB\x1b[\"\n\"mCD", "      ", 5},  // inside a quoted parameter
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_TRUE(PlayBytes(c.Bytes));
        std::string shown = ::testing::PrintToString(c.Bytes);
        EXPECT_EQ(testing::ScreenText(2, 1, 6), c.Row2) << shown;
        EXPECT_EQ(CursorX(), c.CursorColumn) << shown;
        EXPECT_FALSE(LineFeedReturns || LineEndsOpen) << "left on after " << shown;
    }
    // The repeat's two feeds: row 3 holds CD at the left edge.
    SetUp();
    PlayBytes(
        "AB\x19\n\x02"
        "CD");
    EXPECT_EQ(testing::ScreenText(3, 1, 4), "CD  ");
    // The AVATAR position put AB on row 10 column 5; its LF returned.
    SetUp();
    PlayBytes(
        "\x16\x08\x0a\x05"
        "AB\nX");
    EXPECT_EQ(testing::ScreenText(10, 5, 6), "AB");
    EXPECT_EQ(testing::ScreenText(11, 1, 1), "X");
}

TEST_F(PlayFileTest, PlayingMatchesByteByByteInterpretation) {
    std::vector<std::string> inputs;
    for (const auto& path : testing::FixtureScreens()) inputs.push_back(testing::ReadWholeFile(path));
    ASSERT_FALSE(inputs.empty());
    std::string long_text;
    for (int i = 0; i < 3000; ++i)
        long_text += "line " + std::to_string(i) + " \x1b[1;3" + std::to_string(i % 8) + "m\r\n";
    inputs.push_back(long_text);
    ExpectPlaysAsByteByByte(inputs);
}

TEST_F(PlayFileTest, CorpusPlaysAsByteByByteInterpretation) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    std::vector<std::string> inputs;
    for (const auto& path : corpus) inputs.push_back(testing::ReadWholeFile(path));
    ExpectPlaysAsByteByByte(inputs);
}

// Some tools append the SAUCE record without the SUB before it: the record
// (and its comment block) is still the file's trailer, not part of the
// picture, and a CR among its binary fields says nothing of the line ends.
TEST_F(PlayFileTest, ATrailerWithoutItsSubIsNotPlayed) {
    // The trailer after the picture's bytes, giving their size, as a tool
    // that leaves out the SUB writes it; a CR among the record's bytes.
    auto trailer = [](const std::string& content, bool comment) {
        SauceRecord record;
        record.Title = "Title";
        record.TInfo[0] = 13;
        record.FileSize = static_cast<uint32_t>(content.size());
        if (comment) record.Comments = {"a comment"};
        return content + SauceTrailer(record).substr(1);
    };
    SauceRecord wrong_size;
    wrong_size.FileSize = 1000;
    const std::pair<std::string, std::string> cases[] = {
        {trailer("AB\nCD", false), "CD      "},
        {trailer("AB\nCD", true), "CD      "},
        {trailer("AB\nCD\x1b[1;", false), "CD      "},      // a sequence left open stops there too
        {"AB\nCD" + SauceTrailer(wrong_size), "CD      "},  // after its SUB, whatever size it gives
    };
    for (const auto& [bytes, row2] : cases) {
        SetUp();
        EXPECT_TRUE(PlayBytes(bytes));
        std::string shown = ::testing::PrintToString(bytes.substr(0, 12));
        EXPECT_EQ(testing::ScreenText(1, 1, 8), "AB      ") << shown;
        EXPECT_EQ(testing::ScreenText(2, 1, 8), row2) << shown;
        EXPECT_EQ(testing::ScreenText(3, 1, 8), "        ") << shown;
    }
}

// A picture whose own text spells a record where a trailer would stand is
// a picture: without a SUB before it, a "record" that does not give the
// size of what precedes it is played like the rest.
TEST_F(PlayFileTest, TextThatSpellsARecordIsPlayed) {
    SauceRecord record;
    record.FileSize = 1000;
    const std::string bytes = "AB" + SauceTrailer(record).substr(1);
    EXPECT_TRUE(PlayBytes(bytes));
    EXPECT_EQ(testing::ScreenText(1, 1, 9), "ABSAUCE00");
}

TEST_F(PlayFileTest, AReadErrorPartWayIsReported) {
    // A directory opened as a file: every read fails.
    TextFile file;
    file.Fd = open(scratch.Path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(file.Fd, 0);
    file.Mode = TextFile::Mode::Reading;
    EXPECT_FALSE(PlayScreenFile(file));
    close(file.Fd);
}

}  // namespace
}  // namespace ruzoruda
