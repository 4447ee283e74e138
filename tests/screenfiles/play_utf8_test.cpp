// How a file is read: AVATAR codes or not by its name and record, CP437 or
// UTF-8 by its bytes (or by --charset), and the colours of modern tools
// brought to the sixteen of the PC.
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "interpreter/interpreter_fixture.h"
#include "platform/terminal/terminal_output.h"
#include "screenfiles/play_file.h"
#include "screenfiles/play_utf8.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {
namespace {

struct FileReading : InterpreterTest {
    testing::ScratchDirectory scratch;

    void TearDown() override { ScreenFileCharset = FileCharset::Detect; }

    // The page the bytes load as under name; row 1 as CP437 bytes.
    std::string Row1(const std::string& name, const std::string& bytes) {
        scratch.Write(name, bytes);
        TextFile file;
        AssignFile(file, name);
        ResetFile(file);
        EXPECT_TRUE(PlayFileIntoPage(file, Canvas, PageSauce));
        CloseFile(file);
        std::string row = testing::PageText(1);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
};

SauceRecord RecordOfType(uint8_t type) {
    SauceRecord record;
    record.FileType = type;
    return record;
}

TEST_F(FileReading, AvatarCodesByNameAndRecord) {
    const SauceRecord ansi = RecordOfType(SauceAnsiFile), ascii = RecordOfType(SauceAsciiFile),
                      avatar = RecordOfType(SauceAvatarFile);
    const struct {
        const char* Name;
        const SauceRecord* Record;
        bool Avatar;
    } cases[] = {
        {"LOGO.ANS", nullptr, false}, {"logo.ans", nullptr, false}, {"dir/LOGO.Asc", nullptr, false},
        {"LOGO.AVT", nullptr, true},  {"LOGO", nullptr, true},      {"LOGO.TXT", nullptr, true},
        {"ANS", nullptr, true},       {"LOGO.AVT", &ansi, false},   {"LOGO", &ascii, false},
        {"LOGO.AVT", &avatar, true},  {"LOGO.ANS", &avatar, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaysAvatarCodes(c.Name, c.Record), c.Avatar) << c.Name;
    // Played: 0x16 and 0x19 are glyphs in an ANSI file, codes in an AVATAR one.
    const std::string bytes =
        "a\x16\x01\x1f"
        "b\x19x\x03";
    EXPECT_EQ(Row1("G.ANS", bytes), std::string("a\x16\x01\x1f"
                                                "b\x19x\x03"));
    EXPECT_EQ(Row1("G.AVT", bytes), "abxxx");
    EXPECT_TRUE(AvatarCodes) << "left off after the file";
}

TEST_F(FileReading, AFileStartsInLightGrey) {
    Row1("G.ANS", "grey\x1b[1mwhite");
    EXPECT_EQ(Canvas.Colors[0][0], 7);
    EXPECT_EQ(Canvas.Colors[0][4], 15);
    EXPECT_EQ(Canvas.Colors[0][20], 15);  // the page's own blanks
}

TEST_F(FileReading, Utf8CharactersAreTheirCp437Bytes) {
    const struct {
        const char* What;
        FileCharset Charset;
        std::string Bytes;
        std::string Row;
    } cases[] = {
        // ▬ ↓ → ♪ are glyphs, never codes or controls; € has no CP437 glyph.
        {"glyphs", FileCharset::Detect,
         "\xe2\x96\xac\xe2\x86\x93\xe2\x86\x92\xe2\x99\xaa"
         "A\xe2\x82\xac",
         std::string("\x16\x19\x1a\x0d"
                     "A\xa8")},
        {"ASCII controls still act", FileCharset::Detect, "\xe2\x96\x88\tB\rC", "C       B"},
        {"a record: CP437", FileCharset::Detect, "\xe2\x96\x88\x1a" + SauceTrailer(SauceRecord{}).substr(1),
         "\xe2\x96\x88"},
        {"ASCII only: CP437", FileCharset::Detect, "plain", "plain"},
        {"not UTF-8: CP437", FileCharset::Detect, "\xdb\xdb\xe2\x96\x88", "\xdb\xdb\xe2\x96\x88"},
        // Long runs of ASCII, which the scan passes over a word at a time.
        {"UTF-8 after a long run of ASCII", FileCharset::Detect, "0123456789abcdef\xe2\x96\x88",
         "0123456789abcdef\xdb"},
        {"what follows a SUB is not looked at", FileCharset::Detect, "0123456789abcdef\xe2\x96\x88\x1a\xdb",
         "0123456789abcdef\xdb"},
        {"not UTF-8 long after a character that is", FileCharset::Detect,
         "0123456789abcdef\xe2\x96\x88"
         "0123456789abcdef\xdb",
         "0123456789abcdef\xe2\x96\x88"
         "0123456789abcdef\xdb"},
        {"forced CP437", FileCharset::Cp437, "\xe2\x96\x88", "\xe2\x96\x88"},
        {"forced UTF-8: stand-ins for what is not", FileCharset::Utf8,
         "\xdb"
         "A\xe2\x96\x88\xe2\x96",
         "\xa8"
         "A\xdb\xa8"},
        {"forced UTF-8 with a record", FileCharset::Utf8, "\xe2\x96\x88\x1a" + SauceTrailer(SauceRecord{}).substr(1),
         "\xdb"},
        // CP437 art a tool took for Latin-1 on the way: Û Ü ß ° are █ ▄ ▀ ░.
        {"Latin-1 art", FileCharset::Detect, "\xc3\x9b\xc3\x9c\xc3\x9f\xc2\xb0", "\xdb\xdc\xdf\xb0"},
        // The same letters with one outside Latin-1: text, by the table.
        {"text", FileCharset::Detect, "\xc3\x9c\xc3\x9f\xe2\x96\x88", "\x9a\xe1\xdb"},
    };
    for (const auto& c : cases) {
        ScreenFileCharset = c.Charset;
        EXPECT_EQ(Row1("U.ANS", c.Bytes), c.Row) << c.What;
    }
}

// A UTF-8 file plays its runs of ASCII as blocks: the page is the one the
// same picture gives in CP437, whichever 8 KB buffer its characters, codes
// and SUB fall in.
TEST_F(FileReading, Utf8FilesOverManyBuffersLoadAsTheirCp437Twins) {
    std::string utf8, cp437;
    for (int line = 0; utf8.size() < 40000; ++line) {
        const std::string text = "line " + std::to_string(line) + std::string(static_cast<size_t>(line % 61), '.');
        const std::string colour = "\x1b[" + std::to_string(31 + line % 7) + "m";
        const std::string move = line % 5 ? "" : "\x1b[2A\x1b[3B";
        utf8 += colour + text + "\xe2\x96\x88" + move + text + "\r\n";
        cp437 += colour + text + "\xdb" + move + text + "\r\n";
    }
    utf8 += "end\x1a after the SUB\xe2\x96\x88";
    cp437 += "end\x1a after the SUB\xdb";
    Row1("U.ANS", utf8);
    const Page from_utf8 = Canvas;
    ScreenFileCharset = FileCharset::Cp437;
    Row1("C.ANS", cp437);
    EXPECT_GT(from_utf8.Rows, 100);
    EXPECT_TRUE(from_utf8 == Canvas);
}

TEST_F(FileReading, ModernColoursBecomeTheNearestOfSixteen) {
    const std::pair<std::string, std::string> turned[] = {
        {"0;38;2;170;0;0", "0;31;22"},
        {"38;2;255;255;85;48;2;0;0;170", "33;1;44;25"},
        {"48;2;85;85;255", "44;5"},
        {"0;5;38;2;170;170;170;48;2;0;0;0", "0;5;37;22;40"},  // blink asked for stays
        {"48;2;0;0;0", "40;25"},
        {"38;5;196", "31;22"},
        {"38;5;4;48;5;12", "34;22;44;5"},
        {"90;107", "30;1;47;5"},
        {"38:2:0:170:0", "32;22"},
        {"1;31", "1;31"},
        {"38", "38"},  // a colour code without its colour is left to the interpreter
        {"48;5", "48;5"},
        {"", ""},
    };
    for (const auto& [in, out] : turned) EXPECT_EQ(SixteenColourParameters(in), out) << in;
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(NearestPcColour(VgaColor(c)), c);
        EXPECT_EQ(PcColourOf256(Nearest256(VgaColor(c))), c);
    }
    // Played: eleven parameters and more, all applied in turn.
    Row1("C.ANS", "\xe2\x96\x88\x1b[0;5;38;2;255;85;85;48;2;0;170;0mX");
    EXPECT_EQ(Canvas.Colors[0][0], 7);
    EXPECT_EQ(Canvas.Colors[0][1], 0xAC);
}

}  // namespace
}  // namespace ruzoruda
