// The screen writer through the bytes it writes, for pages filled directly.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "platform/dos.h"
#include "platform/scripted_host.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/writer.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

using testing::ScratchDirectory;

enum class Fmt { Ascii, Ansi, Avatar };
const char* FmtName(Fmt f) { return f == Fmt::Ascii ? "ASCII" : f == Fmt::Ansi ? "ANSI" : "AVATAR"; }

SaveFormat FormatOf(Fmt f) {
    return f == Fmt::Ansi ? SaveFormat::Ansi : f == Fmt::Avatar ? SaveFormat::Avatar : SaveFormat::Ascii;
}

// Byte pieces of the expected files.
std::string Esc(const char* rest) { return std::string("\x1b") + rest; }
// The length 2 covers the lead-in, and the attribute is appended as a single character, so Av(0)
// keeps its zero byte, which a C string would lose.
std::string Av(uint8_t attr) { return std::string("\x16\x01", 2) + static_cast<char>(attr); }
// A run is three bytes whatever its length: Rep(' ', 8) is 0x19, 0x20, 0x08. The count has to fit
// in one byte.
std::string Rep(char ch, int n) { return std::string("\x19") + ch + static_cast<char>(n); }
const std::string CrLf = "\r\n";

// Row and Column count from 1, as on the screen; all of Text gets the one Attr.
struct Put {
    int Row, Column;
    std::string Text;
    uint8_t Attr;
};

// Empties the page first, so nothing is left from an earlier case, and lets later entries
// overwrite earlier ones. The length comes from the string, so NUL characters are laid down too.
// There is no bounds check: the text has to fit in its row.
void Fill(const std::vector<Put>& puts) {
    EmptyPage(Canvas);
    for (const Put& p : puts)
        for (size_t i = 0; i < p.Text.size(); ++i) {
            Canvas.Chars[p.Row - 1][p.Column - 1 + i] = static_cast<uint8_t>(p.Text[i]);
            Canvas.Colors[p.Row - 1][p.Column - 1 + i] = p.Attr;
        }
}

// These tests fill Canvas and call the writer themselves, without running the program, so the
// machine state is reset by hand before each one.
struct WriterTest : ::testing::Test {
    ScratchDirectory Dir;
    ScriptedHost Host;
    void SetUp() override { testing::ResetMachine(Host); }
    void TearDown() override {
        UseAnsiColors = UseAvatarColors = true;
        WriteFaults = WriteFaultPlan{};
    }

    // Writes Canvas to the same file name each time and returns the bytes. A page with a SAUCE
    // record would pass it along and get a trailer; the expected bytes below hold for a page
    // without one.
    std::string Write(Fmt f) {
        TextFile file;
        AssignFile(file, "OUT.SCR");
        const SauceRecord* sauce = PageSauce ? &*PageSauce : nullptr;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(WriteScreen(Canvas, sauce, FormatOf(f), ScreenOutput{nullptr, &file}), WriteResult::Written);
        return Dir.Read("OUT.SCR");
    }
};

// The page of the worked example: Hi on blue, ok after three blanks, == on
// red on row 2, bye in grey on row 3.
const std::vector<Put> ExamplePage = {
    {1, 1, "Hi", 0x1E}, {1, 3, "   ok", 0x0F}, {2, 9, "==", 0x4F}, {3, 1, "bye", 0x07}};

// The same Name may stand in several rows, one for each format; the failure message adds the
// format to tell them apart.
struct Case {
    const char* Name;
    std::vector<Put> Page;
    Fmt Format;
    std::string Expected;
};

// In the ANSI example 0x1E becomes 1;33;44: bright, yellow, blue background. White on black then
// needs only 37;40, as bright stays on. The eight blanks before == become a cursor move, and the
// red background is switched off before the line end. Going from bright to grey takes a reset, and
// since a reset already means grey on black, a bare 0m is enough.
std::vector<Case> Cases() {
    // The blanks stand on row 3, so the writer has to reach that row even in ASCII, where they
    // cannot be seen: two line ends and nothing else.
    const std::vector<Put> blue_blanks = {{3, 1, std::string(10, ' '), 0x10}};
    // These two pages sit on either side of the ANSI limit: four blanks become a cursor move,
    // which takes four bytes itself, while three are written out. AVATAR compresses from three on,
    // the length of its repeat code.
    const std::vector<Put> words3 = {{1, 1, "a   b", 0x07}};
    const std::vector<Put> words4 = {{1, 1, "a    b", 0x07}};
    // Bright and blink can only be switched off by a reset, which also loses the colours. So 0x09
    // followed by 0x11 gives 0;34;44 with the blue spelled again, while 0x04 followed by 0x07,
    // neither of them bright, needs just 37.
    return {
        {"example", ExamplePage, Fmt::Ansi,
         Esc("[1;33;44m") + "Hi" + Esc("[37;40m") + "   ok" + CrLf + Esc("[8C") + Esc("[41m") + "==" + Esc("[40m") +
             CrLf + Esc("[0m") + "bye"},
        {"example", ExamplePage, Fmt::Avatar,
         Av(0x1E) + "Hi" + Av(0x0F) + Rep(' ', 3) + "ok" + CrLf + Av(0x0F) + Rep(' ', 8) + Av(0x4F) + "==" + Av(0) +
             CrLf + Av(0x07) + "bye"},
        {"example", ExamplePage, Fmt::Ascii, "Hi   ok" + CrLf + "        ==" + CrLf + "bye"},
        {"empty page", {}, Fmt::Ansi, ""},
        {"empty page", {}, Fmt::Avatar, ""},
        {"empty page", {}, Fmt::Ascii, ""},
        {"blanks on black only", {{5, 10, "   ", 0x07}}, Fmt::Ansi, ""},
        {"coloured blanks only", blue_blanks, Fmt::Ascii, CrLf + CrLf},
        {"coloured blanks only", blue_blanks, Fmt::Ansi,
         CrLf + CrLf + Esc("[0;30;44m") + std::string(10, ' ') + Esc("[0m")},
        {"coloured blanks only", blue_blanks, Fmt::Avatar,
         Av(0) + CrLf + Av(0) + CrLf + Av(0x10) + Rep(' ', 10) + Av(0)},
        {"trailing blanks on black dropped",
         {{1, 1, "AB", 0x0F}, {1, 3, "   ", 0x07}},
         Fmt::Ansi,
         Esc("[1;37m") + "AB"},
        {"trailing blanks on black dropped", {{1, 1, "AB", 0x0F}, {1, 3, "   ", 0x07}}, Fmt::Ascii, "AB"},
        {"trailing blue blanks kept",
         {{1, 1, "AB", 0x0F}, {1, 3, "  ", 0x10}},
         Fmt::Ansi,
         Esc("[1;37m") + "AB" + Esc("[0;30;44m") + "  " + Esc("[0m")},
        {"three blanks between words", words3, Fmt::Ansi, Esc("[0m") + "a   b"},
        {"four blanks between words", words4, Fmt::Ansi, Esc("[0m") + "a" + Esc("[4C") + "b"},
        {"three blanks between words", words3, Fmt::Avatar, Av(0x07) + "a" + Rep(' ', 3) + "b"},
        {"two blanks between words", {{1, 1, "a  b", 0x07}}, Fmt::Avatar, Av(0x07) + "a  b"},
        {"blank after bare return to black",
         {{1, 1, "X", 0x17}, {1, 2, "A B", 0x07}},
         Fmt::Ansi,
         Esc("[0;37;44m") + "X" + Esc("[40m") + "A" + Esc("[1C") + "B"},
        {"bright stays in effect",
         {{1, 1, "A", 0x19}, {1, 2, "X", 0x0F}},
         Fmt::Ansi,
         Esc("[1;34;44m") + "A" + Esc("[37;40m") + "X"},
        {"return to normal carries colours",
         {{1, 1, "A", 0x09}, {1, 2, "X", 0x11}},
         Fmt::Ansi,
         Esc("[1;34m") + "A" + Esc("[0;34;44m") + "X" + Esc("[0m")},
        {"grey after white", {{1, 1, "a", 0x0F}, {1, 2, "b", 0x07}}, Fmt::Ansi, Esc("[1;37m") + "a" + Esc("[0m") + "b"},
        {"grey after yellow",
         {{1, 1, "a", 0x0E}, {1, 2, "b", 0x07}},
         Fmt::Ansi,
         Esc("[1;33m") + "a" + Esc("[0m") + "b"},
        {"grey after red", {{1, 1, "a", 0x04}, {1, 2, "b", 0x07}}, Fmt::Ansi, Esc("[0;31m") + "a" + Esc("[37m") + "b"},
        // Blink goes with the colour text, and off with a reset that spells
        // the colour again; AVATAR has a code of its own for it.
        {"blink on and off",
         {{1, 1, "a", 0x8E}, {1, 2, "b", 0x0E}},
         Fmt::Ansi,
         Esc("[1;33;5m") + "a" + Esc("[0;1;33;40m") + "b"},
        {"blink on and off",
         {{1, 1, "a", 0x8E}, {1, 2, "b", 0x0E}},
         Fmt::Avatar,
         Av(0x0E) +
             "\x16\x02"
             "a" +
             Av(0x0E) + "b"},
        {"blink alone",
         {{1, 1, "a", 0x0E}, {1, 2, "b", 0x8E}},
         Fmt::Ansi,
         Esc("[1;33m") + "a" + Esc("[5m") + "b" + Esc("[0m")},
        {"blink ends before the next row",
         {{1, 1, "a", 0x9E}, {2, 1, " b", 0x07}},
         Fmt::Ansi,
         Esc("[1;33;44;5m") + "a" + Esc("[0m") + CrLf + " " + Esc("[0m") + "b"},
        {"blinking blanks are not cursor moves",
         {{1, 1, "a     b", 0x87}},
         Fmt::Ansi,
         Esc("[0;5m") + "a     b" + Esc("[0m")},
        {"attribute byte never joins a run",
         {{1, 1, "X", 0x0F}, {1, 2, "   ", 0x20}, {1, 5, "Y", 0x0F}},
         Fmt::Avatar,
         Av(0x0F) + "X" + Av(0x20) + Rep(' ', 3) + Av(0x0F) + "Y"},
        {"colour change breaks a run",
         {{1, 1, "AA", 0x07}, {1, 3, "A", 0x0E}},
         Fmt::Avatar,
         Av(0x07) + "AA" + Av(0x0E) + "A"},
        // AVATAR's lead-ins, SUB and ESC as a repeat of one, which shows the
        // glyph; other control characters raw, never compressed.
        {"control characters never compressed",
         {{1, 1,
           std::string("\x1b\x16\x01"
                       "AAA\x01\x01\x01\x19\x1a",
                       11),
           0x07}},
         Fmt::Avatar,
         Av(0x07) + Rep('\x1b', 1) + Rep('\x16', 1) + "\x01" + Rep('A', 3) + std::string("\x01\x01\x01", 3) +
             Rep('\x19', 1) + Rep('\x1a', 1)},
        {"control characters raw",
         {{1, 1, std::string("\x1b\x16\x00", 3), 0x07}},
         Fmt::Ascii,
         std::string("\x1b\x16\x00", 3)},
        {"255 is never compressed",
         {{1, 1, "\xff\xff\xff\xfe\xfe\xfe", 0x07}},
         Fmt::Avatar,
         Av(0x07) + "\xff\xff\xff" + Rep('\xfe', 3)},
        // A row-start blank takes 0x16 0x01 0x00 as in effect, so a black on
        // black character after it gets no code of its own.
        {"colour-0 character after a row-start blank",
         {{1, 1, "A", 0x0F}, {2, 1, " X", 0x00}},
         Fmt::Avatar,
         Av(0x0F) + "A" + CrLf + " X"},
        {"last row ends on a coloured cell", {{2, 1, "Z", 0x1F}}, Fmt::Avatar, Av(0) + CrLf + Av(0x1F) + "Z" + Av(0)},
    };
}

// Makes control bytes visible in failure messages: the AVATAR code for 0x1E followed by Hi reads
// <16><01><1E>Hi. The loop takes unsigned characters because a negative char would be widened and
// print as more than two hex digits.
std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 27)
            out += "ESC";
        else if (c >= 32 && c < 127)
            out += static_cast<char>(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    return out;
}

TEST_F(WriterTest, WritesEachCaseByteForByte) {
    for (const Case& c : Cases()) {
        Fill(c.Page);
        std::string got = Write(c.Format);
        EXPECT_EQ(Printable(got), Printable(c.Expected)) << c.Name << " in " << FmtName(c.Format);
    }
}

// By rows, ANSI takes 25 + 16 + 7 bytes, AVATAR 13 + 14 + 6 and ASCII 7 + 10 + 3; the two line
// ends add 4 to each.
TEST_F(WriterTest, WorkedExampleSizes) {
    Fill(ExamplePage);
    EXPECT_EQ(Write(Fmt::Ansi).size(), 52u);
    EXPECT_EQ(Write(Fmt::Avatar).size(), 37u);
    EXPECT_EQ(Write(Fmt::Ascii).size(), 24u);
}

// Rows and columns count from 1 in these functions, and 0 means there is none.
TEST_F(WriterTest, RowAndColumnLimits) {
    Fill({{4, 5, "x", 0x07}, {7, 20, " ", 0x40}, {7, 30, "   ", 0x07}});
    const SaveFormat ansi = SaveFormat::Ansi, ascii = SaveFormat::Ascii, avatar = SaveFormat::Avatar;
    EXPECT_EQ(LastUsedRow(Canvas), 7);
    // The red blank at 20 is the last cell that shows; the blanks at 30 to 32 are on black and do
    // not count.
    EXPECT_EQ(LastUsedColumn(Canvas, ansi, 7), 20);
    EXPECT_EQ(LastUsedColumn(Canvas, ansi, 5), 0);
    EXPECT_EQ(LastUsedRow(Canvas), 7);  // a coloured blank counts as used even in ASCII
    // ASCII has no colours, so the red blank is as good as nothing and the row has no used column.
    EXPECT_EQ(LastUsedColumn(Canvas, ascii, 7), 0);
    EXPECT_EQ(LastUsedColumn(Canvas, ascii, 4), 5);

    // Plain blanks 1-4, x at 5, blanks 6-19, a red blank at 20, blanks to 79.
    Fill({{1, 5, "x", 0x07}, {1, 20, " ", 0x40}});
    EXPECT_EQ(BlankRunLength(Canvas, 1, 1), 4);
    EXPECT_EQ(BlankRunLength(Canvas, 1, 5), 0);
    // From 21 to 79, the last column, both included.
    EXPECT_EQ(BlankRunLength(Canvas, 1, 21), 59);
    // Four blanks are just enough for a cursor move, so the run at column 1 is found where the
    // search starts.
    EXPECT_EQ(BlankRunStart(Canvas, ansi, 1, 1), 1);
    EXPECT_EQ(BlankRunStart(Canvas, ansi, 1, 2), 6);  // three blanks at 2 are not enough
    // Only 77 to 79 are left, one blank short of a run, and the row ends there.
    EXPECT_EQ(BlankRunStart(Canvas, ansi, 1, 77), 0);
    // The run of four that counts in ANSI is not looked for in AVATAR, which gets its runs
    // compressed afterwards instead.
    EXPECT_EQ(BlankRunStart(Canvas, avatar, 1, 1), 0);
}

// After a bare return to black even a single blank becomes a cursor move; after another
// background, or with no code before it, blanks stay. RowEnds says that nothing follows in the
// row, so the trailing blanks are dropped instead of turned into a move. A second reset goes only
// if no other code came between the two.
TEST_F(WriterTest, OptimizeAnsiTextPasses) {
    struct {
        std::string In;
        bool RowEnds;
        std::string Out;
    } cases[] = {
        {Esc("[40m") + "A B  ", true, Esc("[40m") + "A" + Esc("[1C") + "B"},
        {Esc("[40m") + "A B  ", false, Esc("[40m") + "A" + Esc("[1C") + "B" + Esc("[2C")},
        {Esc("[41m") + " A", true, Esc("[41m") + " A"},
        {" A", true, " A"},
        {Esc("[0m") + "a" + Esc("[0m") + "b", true, Esc("[0m") + "ab"},
        {Esc("[0m") + Esc("[1m") + Esc("[0m"), true, Esc("[0m") + Esc("[1m") + Esc("[0m")},
        // A cursor move of the text is itself a sequence: blanks after it stay.
        {Esc("[40m") + Esc("[5C") + " x", true, Esc("[40m") + Esc("[5C") + " x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(OptimizeAnsiText(c.In, c.RowEnds)), Printable(c.Out)) << Printable(c.In);
}

TEST_F(WriterTest, CompressAvatarRunsKeepsCodesWhole) {
    // Byte by byte the input has four 0x20 in a row, but the first is the attribute. Counting it
    // in would give a run of four and leave the colour code without its last byte.
    EXPECT_EQ(Printable(CompressAvatarRuns(Av(0x20) + "   x")), Printable(Av(0x20) + Rep(' ', 3) + "x"));
    // Here the attribute 0x7A is the letter z, with z on both sides. The run before it must end at
    // the code, and the two after it are too few for a run of their own.
    EXPECT_EQ(Printable(CompressAvatarRuns("zzzz" + Av(0x7A) + "zz")), Printable(Rep('z', 4) + Av(0x7A) + "zz"));
    EXPECT_EQ(CompressAvatarRuns("\x05\x05\x05"), "\x05\x05\x05");
}

// Plays a written file back as a terminal would, into a page, so that
// pages too big to spell out byte by byte can be compared with the Canvas.
struct Played {
    // Chars and Colors mean something only where Written is set. A cell that the file skipped with
    // a cursor move or never reached stays unwritten, which is different from a blank written
    // there.
    uint8_t Chars[PageRows][PageColumns];
    uint8_t Colors[PageRows][PageColumns];
    bool Written[PageRows][PageColumns] = {};
    bool Overflow = false;
};

// Understands just the codes needed here: colours and the move to the right in ANSI, and
// attribute, blink and repeat in AVATAR. Other bytes, control characters included, take up a cell
// as glyphs.
Played Play(const std::string& bytes, Fmt f) {
    Played p{};
    int row = 0, column = 0;
    // Grey on black is the state before the first code, so a file that relies on another starting
    // colour shows up as a wrong cell.
    int fg = 7, bg = 0;
    bool bright = false, blink = false;
    uint8_t avatar = 7;
    // A character past the last column does not wrap as it might on a terminal; it sets Overflow,
    // so a row written too long cannot pass as the start of the next one.
    auto put = [&](uint8_t ch) {
        if (row >= PageRows || column >= PageColumns) {
            p.Overflow = true;
            return;
        }
        p.Chars[row][column] = ch;
        // ANSI keeps the parts of a colour separately and they are put together here. After
        // 1;33;44 the foreground is pc[3] = 6, the background pc[4] = 1 and bright adds 8, which
        // gives 0x1E.
        p.Colors[row][column] =
            f == Fmt::Avatar ? avatar : static_cast<uint8_t>((blink ? 0x80 : 0) | bg << 4 | fg | (bright ? 8 : 0));
        p.Written[row][column] = true;
        ++column;
    };
    static const int pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI digit to PC colour
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b == '\r') {
            column = 0;
        } else if (b == '\n') {
            ++row;
        } else if (f == Fmt::Ansi && b == 27 && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            // The list starts with one 0, so a sequence without digits counts as a reset. Each
            // semicolon opens another 0 and digits add to the last: 1;33 gives 1 and 33.
            std::vector<int> params{0};
            size_t j = i + 2;
            for (; j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'); ++j)
                if (bytes[j] == ';')
                    params.push_back(0);
                else
                    params.back() = params.back() * 10 + (bytes[j] - '0');
            // The move leaves the cells it crosses unwritten, so the comparison accepts it over
            // blanks on black and nowhere else.
            if (j < bytes.size() && bytes[j] == 'C') column += params[0];
            if (j < bytes.size() && bytes[j] == 'm')
                for (int v : params) {
                    if (v == 0) fg = 7, bg = 0, bright = false, blink = false;
                    if (v == 1) bright = true;
                    if (v == 5) blink = true;
                    if (v == 25) blink = false;
                    if (v >= 30 && v <= 37) fg = pc[v - 30];
                    if (v >= 40 && v <= 47) bg = pc[v - 40];
                }
            // Leaves i on the final letter, which the loop's own step then passes.
            i = j;
        } else if (f == Fmt::Avatar && b == 0x16 && i + 2 < bytes.size() && bytes[i + 1] == 1) {
            avatar = static_cast<uint8_t>(bytes[i + 2]);
            i += 2;
        } else if (f == Fmt::Avatar && b == 0x16 && i + 1 < bytes.size() && bytes[i + 1] == 2) {
            // Blink is added to the attribute in effect, and the next attribute code replaces the
            // whole byte, blink included. That is why blink off needs no code of its own in
            // AVATAR.
            avatar |= 0x80;
            i += 1;
        } else if (f == Fmt::Avatar && b == 0x19 && i + 2 < bytes.size()) {
            // The repeated character goes straight to put, so ESC or one of the lead-ins shows as
            // a glyph here and is not taken for the start of a code.
            for (int n = 0; n < static_cast<uint8_t>(bytes[i + 2]); ++n) put(static_cast<uint8_t>(bytes[i + 1]));
            i += 2;
        } else {
            put(b);
        }
    }
    return p;
}

// Every cell shows as it should: characters exactly, the colour of what
// can be seen (a blank's foreground cannot), blink included (it is a bright
// background in iCE colours), blanks on black blank on black.
void ExpectSamePicture(const Played& p, Fmt f, const std::string& what) {
    // A failure here leaves only this function, not the test that called it; the random test asks
    // HasFailure for that reason.
    ASSERT_FALSE(p.Overflow) << what;
    // Five wrong cells are enough to see the pattern; one slip in a row can put all the cells
    // after it out of place.
    int faults = 0;
    for (int r = 0; r < PageRows && faults < 5; ++r)
        for (int c = 0; c < PageColumns && faults < 5; ++c) {
            uint8_t ch = Canvas.Chars[r][c], attr = Canvas.Colors[r][c];
            // Below 16 means a black background without blink. A blank with 0x07 is plain, but one
            // with 0x10 or 0x87 has to be in the file.
            bool plain = ch == ' ' && attr < 16;
            bool ok;
            if (f == Fmt::Ascii)
                ok = p.Written[r][c] ? p.Chars[r][c] == ch : ch == ' ';
            else if (plain)
                ok = !p.Written[r][c] || (p.Chars[r][c] == ' ' && p.Colors[r][c] < 16);
            else if (ch == ' ')
                ok = p.Written[r][c] && p.Chars[r][c] == ' ' && (p.Colors[r][c] & 0xF0) == (attr & 0xF0);
            else
                ok = p.Written[r][c] && p.Chars[r][c] == ch && p.Colors[r][c] == attr;
            if (!ok) {
                ++faults;
                ADD_FAILURE() << what << " " << FmtName(f) << ": row " << r + 1 << " column " << c + 1;
            }
        }
}

uint8_t PictureChar(std::mt19937& rng) {
    // Printable ASCII and the upper half, without the bytes that are codes
    // in an AVATAR file.
    std::uniform_int_distribution<int> pick(32, 254);
    // Draws again for 127, the one value in the range that is not wanted; 255 is outside the range
    // already.
    for (;;) {
        int ch = pick(rng);
        if (ch < 127 || ch > 127) return static_cast<uint8_t>(ch);
    }
}

TEST_F(WriterTest, RandomPagesPlayBackAsDrawn) {
    // A fixed seed gives the same pages on each run, so the page number in a failure message can
    // be found again.
    std::mt19937 rng(2024);
    for (int page = 0; page < 150; ++page) {
        EmptyPage(Canvas);
        // Runs of a colour and of a character, with plenty of blanks, so
        // that every path of the writer is taken.
        uint8_t attr = 7, ch = 'x';
        for (int r = 0; r < PageRows; ++r)
            for (int c = 0; c < PageColumns; ++c) {
                // A cell keeps the colour of the one before it three times out of four, which
                // makes runs. One change in three stays below 16, on black, where blanks may be
                // dropped or skipped; the rest may also blink.
                if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng() % 3 == 0 ? rng() % 16 : rng() % 256);
                if (rng() % 3 == 0) ch = rng() % 2 ? ' ' : PictureChar(rng);
                Canvas.Chars[r][c] = ch;
                Canvas.Colors[r][c] = attr;
            }
        for (Fmt f : {Fmt::Ansi, Fmt::Avatar, Fmt::Ascii})
            ExpectSamePicture(Play(Write(f), f), f, "page " + std::to_string(page));
        // Stops at the first page that fails, so that the log is about one page only.
        if (HasFailure()) return;
    }
}

TEST_F(WriterTest, LongRowsSurviveTheChunkJoins) {
    // Every cell another colour: rows far past 200 bytes. Shifting a
    // three-cell pattern by a prefix puts every kind of item at a join,
    // including blanks held back after a bare return to black.
    for (int prefix = 0; prefix < 13; ++prefix) {
        EmptyPage(Canvas);
        for (int r = 0; r < PageRows; ++r) {
            int c = 0;
            for (; c < prefix; ++c) Canvas.Chars[r][c] = 'p', Canvas.Colors[r][c] = 0x07;
            for (int k = 0; c < PageColumns; ++c, ++k) {
                static const uint8_t chars[3] = {'X', 'A', ' '};
                static const uint8_t colors[3] = {0x17, 0x07, 0x07};
                Canvas.Chars[r][c] = chars[k % 3];
                // On odd rows every second cell gets another background: at k = 3 the X goes from
                // 0x17 to 0x37, at k = 1 the A from 0x07 to 0x27. Even rows keep the plain
                // pattern, where X to A is a bare return to black.
                Canvas.Colors[r][c] = static_cast<uint8_t>(colors[k % 3] + (r % 2 ? 0x20 * (k % 2) : 0));
            }
            // A visible last cell keeps the writer from dropping trailing blanks, so each row is
            // written to its full width.
            Canvas.Chars[r][PageColumns - 1] = 'E';
        }
        for (Fmt f : {Fmt::Ansi, Fmt::Avatar})
            ExpectSamePicture(Play(Write(f), f), f, "prefix " + std::to_string(prefix));
    }
    // The worst page: every cell a different colour and character.
    for (int r = 0; r < PageRows; ++r)
        for (int c = 0; c < PageColumns; ++c) {
            Canvas.Chars[r][c] = static_cast<uint8_t>(33 + (r * PageColumns + c) % 90);
            // Steps of 37 modulo 128 give 0, 37, 74, 111, 20 and so on, so neighbours always
            // differ and a colour comes back only after 128 cells. The values stay below 128,
            // without blink.
            Canvas.Colors[r][c] = static_cast<uint8_t>((r * PageColumns + c) * 37 % 128);
        }
    for (Fmt f : {Fmt::Ansi, Fmt::Avatar, Fmt::Ascii}) ExpectSamePicture(Play(Write(f), f), f, "worst page");
}

TEST_F(WriterTest, WriterLeavesThePageAlone) {
    Fill(ExamplePage);
    Canvas.Colors[10][10] = 0x03;  // a blank the save command would normalise
    // A full copy, compared after all three formats, so a change by one of them cannot go
    // unnoticed.
    Page before = Canvas;
    for (Fmt f : {Fmt::Ansi, Fmt::Avatar, Fmt::Ascii}) Write(f);
    EXPECT_TRUE(before == Canvas);
}

}  // namespace
}  // namespace ruzoruda
