// Alt-B: the list of the control-code file, its scrolling, the token placed
// into the page, the file's lookup and its reading.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/control_codes.h"
#include "editor/dialogs_support.h"
#include "editor/editor_session.h"
#include "platform/dos.h"

namespace ruzoruda::testing {
namespace {

// Lines "CODE01 description 1" ... with CR LF ends.
std::string NumberedFile(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "CODE%02d description %d\r\n", i, i);
        text += line;
    }
    return text;
}

std::string Code(int n) {
    char code[16];
    std::snprintf(code, sizeof code, "CODE%02d", n);
    return code;
}

// Fills up to the 59 columns that ListRow reads. The text must not be longer: the unsigned
// subtraction would wrap and ask for a huge string.
std::string Padded(const std::string& text) { return text + std::string(59 - text.size(), ' '); }

// The list rows are screen rows 6 to 19; the selected one is white on red.
int SelectedRow() {
    // Column 11 alone stands for the whole row. With no row selected the result is 0, which
    // matches no case, since rows count from 1.
    int selected = 0;
    for (int row = 1; row <= ControlListRows; ++row)
        if (ScreenAttr(11, 5 + row) == 0x4F) {
            EXPECT_EQ(selected, 0) << "two rows selected";
            selected = row;
        }
    return selected;
}

std::string ListRow(int row) { return ScreenText(5 + row, 11, 69); }

// A scratch directory holding RUZORUDA.CTL, and a data directory that has
// none, so that an installed copy of the sample does not answer instead.
struct ControlCodes : ::testing::Test {
    ScratchDirectory Dir;
    // Read when the fixture is built, before SetUp changes the global, so TearDown can put back
    // the value from before the test.
    std::string SavedDataDirectory = ControlCodeDataDirectory;
    void SetUp() override { ControlCodeDataDirectory = Dir.Path + "/no-such-directory"; }
    void TearDown() override { ControlCodeDataDirectory = SavedDataDirectory; }
    void WriteControlFile(const std::string& bytes) { Dir.Write("RUZORUDA.CTL", bytes); }
};

// Extended defaults to true, so {Scan::Up} is a cursor key, while {'P', false} sends a plain
// character.
struct Press {
    uint8_t Code;
    bool Extended = true;
};

void PressAll(EditorSession& s, const std::vector<Press>& keys) {
    for (const Press& key : keys) {
        if (key.Extended)
            s.Script().Extended(key.Code);
        else
            s.Script().Key(key.Code);
    }
}

// Rows and file lines both count from 1, so the selected file line is top + selected - 1; it may
// lie past the end of the file.
struct ListCase {
    const char* name;
    int lines;
    std::vector<Press> keys;
    int top;       // file line in the first row afterwards
    int selected;  // selected row afterwards
};

std::vector<Press> Downs(int n) { return std::vector<Press>(static_cast<size_t>(n), Press{Scan::Down}); }

std::vector<Press> Then(std::vector<Press> keys, std::vector<Press> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

TEST_F(ControlCodes, ListMovesScrollsAndWraps) {
    const ListCase cases[] = {
        {"three lines: opens on row 1", 3, {}, 1, 1},
        {"three lines: up wraps to the last row", 3, {{Scan::Up}}, 1, 14},
        {"three lines: down from the last row wraps to the first", 3, {{Scan::Up}, {Scan::Down}}, 1, 1},
        {"three lines: down to an empty row", 3, Downs(5), 1, 6},
        {"end and home", 3, {{Scan::End}, {Scan::Home}, {Scan::Down}}, 1, 2},
        {"pgdn and pgup", 3, {{Scan::PgDn}, {Scan::PgUp}}, 1, 1},
        {"letters act as the keys of their codes", 3, {{'P', false}, {'P', false}, {'H', false}}, 1, 2},
        {"letters O and G", 3, {{'O', false}, {'G', false}, {'Q', false}}, 1, 14},
        {"other keys do nothing", 3, {{'x', false}, {Scan::Left}, {' ', false}}, 1, 1},
        {"twenty lines: down from row 14 scrolls", 20, Downs(14), 2, 14},
        {"twenty lines: scrolling stops at the last line", 20, Downs(19), 7, 14},
        {"twenty lines: then down wraps, lines stay", 20, Downs(20), 7, 1},
        {"twenty lines: up on row 1 scrolls back", 20, Then(Downs(20), {{Scan::Up}}), 6, 1},
        {"twenty lines: pgdn then down scrolls", 20, {{Scan::PgDn}, {Scan::Down}}, 2, 14},
        {"fourteen lines: down from row 14 wraps", 14, Downs(14), 1, 1},
        {"fifteen lines: one step of scrolling", 15, Downs(15), 2, 1},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteControlFile(NumberedFile(c.lines));
        const int line = c.top + c.selected - 1;
        {
            // Each case runs twice: here the script ends with the list open, so its rows can be
            // read; below, the same keys are followed by Enter to see what reaches the page.
            EditorSession s;
            s.Script().Extended(Scan::AltB);
            PressAll(s, c.keys);
            s.Run();  // stops with the list open
            EXPECT_EQ(SelectedRow(), c.selected);
            EXPECT_EQ(ListRow(1),
                      Padded(c.top <= c.lines ? Code(c.top) + " description " + std::to_string(c.top) : ""));
            // The last row that holds a line: 3 lines from top 1 give 3, while 20 lines from top 7
            // give 14. The rows under it must be blank over their whole width.
            const int last = std::min(14, c.lines - c.top + 1);
            EXPECT_EQ(ListRow(last).substr(0, 6), Code(c.top + last - 1));
            for (int row = last + 1; row <= 14; ++row) EXPECT_EQ(ListRow(row), Padded(""));
        }
        {
            EditorSession s;
            s.Script().Extended(Scan::AltB);
            PressAll(s, c.keys);
            s.Script().Key(13);
            s.Run();
            // A selected row past the end of the file places nothing: the page row stays blank and
            // the cursor stays in column 1.
            const std::string token = line <= c.lines ? Code(line) : "";
            EXPECT_EQ(PageText(1), token + std::string(79 - token.size(), ' '));
            EXPECT_EQ(CursorColumn, 1 + static_cast<int>(token.size()));
            EXPECT_TRUE(ScreenChanged);  // also for an empty row
            EXPECT_TRUE(PageMatchesScreen());
        }
    }
}

TEST_F(ControlCodes, TokenOvertypesInTheDrawingColourAndWrapsRows) {
    WriteControlFile("ABCD four characters\r\n");
    EditorSession s;
    s.Script().Extended(Scan::AltA).Extended(Scan::Right).Key(13);  // colour 0x1F
    s.Script().Extended(Scan::Ins);                                 // insert mode does not apply to tokens
    // Go takes the column first. From column 78 two characters fit in the 79 columns of row 5, and
    // the other two go on at column 1 of row 6, leaving the cursor in column 3.
    s.Go(78, 5);
    s.Script().Extended(Scan::AltB).Key(13);
    s.Run();
    EXPECT_EQ(PageText(5).substr(77), "AB");
    EXPECT_EQ(PageText(6).substr(0, 3), "CD ");
    // Canvas counts from 0, row first: [4][77] is row 5, column 78, and [5][1] is row 6, column 2.
    EXPECT_EQ(Canvas.Colors[4][77], 0x1F);
    EXPECT_EQ(Canvas.Colors[5][1], 0x1F);
    EXPECT_EQ(CursorRow, 6);
    EXPECT_EQ(CursorColumn, 3);
    EXPECT_EQ(s.Beeps(), 0);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST_F(ControlCodes, TokenPastTheLastCellBeepsForWhatDoesNotFit) {
    WriteControlFile("ABCD\r\n");
    EditorSession s;
    // Row 24 is the last of the page, so C and D have no row to wrap to; each beeps once, and the
    // cursor is left at column 80, one past the last cell.
    s.Go(78, 24).Script().Extended(Scan::AltB).Key(13);
    s.Run();
    EXPECT_EQ(PageText(24).substr(77), "AB");
    EXPECT_EQ(CursorColumn, 80);
    EXPECT_EQ(s.Beeps(), 2);
    EXPECT_TRUE(PageMatchesScreen());
}

TEST_F(ControlCodes, TokenIsTheFirstWordOfTheFirst58Characters) {
    struct Case {
        const char* name;
        std::string line;
        std::string token;
    };
    // Text past the first 58 characters does not count: LATE starts in column 60 and is lost, and
    // 70 Q become 58. A space ends the word if more text follows. A tab does not end it but is not
    // placed either, so A and B come out side by side.
    const Case cases[] = {
        {"leading spaces skipped", "   @USER@ name", "@USER@"},
        {"a tab belongs to the word, and is refused", "A\tB rest", "AB"},
        {"a single word keeps its trailing spaces", "ONLY   ", "ONLY   "},
        {"a token beyond column 58 is cut away", std::string(59, ' ') + "LATE", ""},
        {"a long token is cut at 58", std::string(70, 'Q'), std::string(58, 'Q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteControlFile(c.line + "\r\n");
        EditorSession s;
        s.Script().Extended(Scan::AltB).Key(13);
        s.Run();
        std::string page = PageText(1) + PageText(2);
        EXPECT_EQ(page.substr(0, c.token.size()), c.token);
        EXPECT_EQ(page.substr(c.token.size()), std::string(158 - c.token.size(), ' '));
    }
}

TEST_F(ControlCodes, EscLeavesPageAndScreenAsTheyWere) {
    WriteControlFile(NumberedFile(20));
    EditorSession s;
    s.Script().Keys("hello");
    s.Run();
    ScreenSnapshot before = ScreenSnapshot::Take();
    s.Script().Extended(Scan::AltB);
    for (const Press& p : Downs(16)) s.Script().Extended(p.Code);
    s.Script().Key(27);
    s.Continue();
    EXPECT_EQ(PageText(1).substr(0, 6), "hello ");
    EXPECT_EQ(CursorColumn, 6);
    EXPECT_TRUE(ScreenIsAsIn(before));
}

TEST_F(ControlCodes, MissingFileShowsTheErrorWindow) {
    std::string exe = ProgramPath();
    struct stat st;
    // The lookup also tries the program's own directory, which the fixture does not redirect; a
    // file there would be found and no error window shown.
    if (stat((exe.substr(0, exe.rfind('/')) + "/RUZORUDA.CTL").c_str(), &st) == 0)
        GTEST_SKIP() << "a control-code file lies beside the test program";
    {
        EditorSession s;
        s.Script().Extended(Scan::AltB);
        s.Run();  // stops on the error window's key
        EXPECT_EQ(ScreenText(10, 23, 28), "Error:");
        EXPECT_EQ(ScreenText(12, 23, 54), "File RUZORUDA.CTL containing bbs");
        EXPECT_EQ(ScreenText(13, 23, 58), "control code definitions not found !");
        EXPECT_EQ(ScreenAttr(23, 13), 0x1B);
        // The console's own beep.
        EXPECT_EQ(std::count(s.Host.ToneLog.begin(), s.Host.ToneLog.end(), "tone 800"), 1);
    }
    EditorSession s;
    s.Script().Keys("hi");
    s.Run();
    ScreenSnapshot before = ScreenSnapshot::Take();
    // An extended key closes it whole: its scan code is not typed.
    s.Script().Extended(Scan::AltB).Extended(Scan::Down);
    s.Continue();
    EXPECT_TRUE(ScreenIsAsIn(before));
    EXPECT_EQ(PageText(1).substr(0, 3), "hi ");
    EXPECT_EQ(CursorColumn, 3);
}

TEST_F(ControlCodes, LookupOrder) {
    // Current directory, then beside the program, then the data directory;
    // names in the current directory are matched without regard to case.
    struct Case {
        const char* name;
        const char* here;     // name of the file in the current directory, or ""
        bool beside_program;  // RUZORUDA.CTL in bin/
        bool in_data;         // RUZORUDA.CTL in share/
        const char* found;    // first line read, or "" for none
    };
    // The second case has a file in bin as well, so a lower-case name in the current directory
    // must win over an exact one beside the program.
    const Case cases[] = {
        {"current directory first", "RUZORUDA.CTL", true, true, "here"},
        {"any case in the current directory", "ruzoruda.ctl", true, false, "here"},
        {"beside the program", "", true, true, "bin"},
        {"the data directory last", "", false, true, "share"},
        {"nowhere", "", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, so that no file of the case before can answer. It is
        // also the current directory, which the relative mkdir calls rely on.
        ScratchDirectory dir;
        mkdir("bin", 0755);
        mkdir("share", 0755);
        if (*c.here) dir.Write(c.here, "here\r\n");
        if (c.beside_program) dir.Write("bin/RUZORUDA.CTL", "bin\r\n");
        if (c.in_data) dir.Write("share/RUZORUDA.CTL", "share\r\n");
        TextFile file;
        bool opened = OpenControlCodeFile(file, dir.Path + "/bin", dir.Path + "/share");
        EXPECT_EQ(opened, *c.found != '\0');
        if (opened) {
            ShortText line;
            EXPECT_TRUE(ReadFileLine(file, line));
            EXPECT_EQ(line.Str(), c.found);
            CloseFile(file);
        }
    }
}

TEST_F(ControlCodes, FillReadsEveryLineEndAndStopsAtSub) {
    // LF, CR and CR LF each end a line, and byte 0x1A ends the file, so F6 is not read and does
    // not count as a further line. The literal is split after \x1a because F and 6 are hex digits
    // and would be taken into the escape.
    WriteControlFile(
        "A1 lf\nB2 cr\rC3 crlf\r\n\r\nE5 \x1a"
        "F6 after the end\r\n");
    TextFile file;
    ASSERT_TRUE(OpenControlCodeFile(file, "", ""));
    ControlList list;
    FillControlList(file, list, 1);
    const char* expected[] = {"A1 lf", "B2 cr", "C3 crlf", "", "E5 "};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Entries[i].Str(), expected[i]) << i;
    for (int i = 5; i < ControlListRows; ++i) EXPECT_TRUE(list.Entries[i].Empty()) << i;
    EXPECT_FALSE(list.MoreLines);
    CloseFile(file);
}

TEST_F(ControlCodes, HugeLinesAndBinaryBytesAreReadInBounds) {
    // A 10 MB line is cut and its rest skipped; binary bytes are characters.
    std::string bytes(10 * 1024 * 1024, 'x');
    bytes += "\r\nNEXT line\r\n";
    std::string binary;
    // 37 is odd, so the values run through all 256 bytes, each 16 times; 26 becomes 27, because a
    // 0x1A would end the file early.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256 == 26 ? 27 : (i * 37 + 11) % 256);
    bytes += binary;
    WriteControlFile(bytes);
    TextFile file;
    ASSERT_TRUE(OpenControlCodeFile(file, "", ""));
    ControlList list;
    FillControlList(file, list, 1);
    // The entry keeps 58 characters and the rest of the line is skipped to its end; otherwise the
    // next entry would hold more x.
    EXPECT_EQ(list.Entries[0].Str(), std::string(58, 'x'));
    EXPECT_EQ(list.Entries[1].Str(), "NEXT line");
    for (const ShortText& entry : list.Entries) EXPECT_LE(entry.Length, ControlEntryWidth);
    FillControlList(file, list, 2);
    EXPECT_EQ(list.Entries[0].Str(), "NEXT line");
    CloseFile(file);

    // The whole program opens such a file and inserts from it.
    EditorSession s;
    s.Script().Extended(Scan::AltB).Extended(Scan::Down).Key(13);
    s.Run();
    EXPECT_EQ(PageText(1).substr(0, 5), "NEXT ");
}

}  // namespace
}  // namespace ruzoruda::testing
