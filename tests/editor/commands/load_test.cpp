// Alt-L: a file typed by name or chosen in the picker, played through the
// interpreter into the page.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "editor/canvas.h"
#include "picker/picker_session.h"
#include "platform/text_helpers.h"

namespace ruzoruda::testing {
namespace {

TEST(LoadCommand, TypedNameFindsTheFileWhateverItsCase) {
    for (const char* stored : {"LOGO.ANS", "logo.ans", "Logo.Ans"}) {
        SCOPED_TRACE(stored);
        ScratchDirectory dir;
        dir.Write(stored, "\x1b[1;31mlogo");
        PickerSession s;
        s.LoadByName("logo.ans");
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(PageText(1).substr(0, 5), "logo ");
        EXPECT_EQ(Canvas.Colors[0][0], 12);  // bright red
        EXPECT_FALSE(ScreenChanged);
        EXPECT_EQ(CursorRow, 1);
        EXPECT_EQ(CursorColumn, 1);
    }
}

// Each says what is wrong with the name, and stays until the next key.
TEST(LoadCommand, ANameThatCannotBePlayedLeavesThePageAlone) {
    ScratchDirectory dir;
    mkdir((dir.Path + "/ART").c_str(), 0755);
    mkfifo((dir.Path + "/PIPE").c_str(), 0644);
    dir.Write("SECRET.ANS", "hidden");
    chmod((dir.Path + "/SECRET.ANS").c_str(), 0);
    const bool root = geteuid() == 0;  // reads whatever the permissions say
    const std::pair<const char*, const char*> cases[] = {
        {"nope.ans", "File NOPE.ANS does not exist!"},
        {"nope/x.ans", "File NOPE/X.ANS does not exist!"},
        {"art", "File ART is a directory, not a file"},
        {"pipe", "File PIPE is a device or a pipe, not a file"},
        {"secret.ans", "File SECRET.ANS cannot be read: Permission denied"},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        if (root && std::string(typed) == "secret.ans") continue;
        PickerSession s;
        s.Host.Keys("kept");
        s.LoadByName(typed);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_TRUE(s.Host.ShowedOnRow24(shown)) << shown;
        EXPECT_EQ(PageText(1).substr(0, 4), "kept");
        EXPECT_EQ(ScreenText(1, 1, 4), "kept");
        EXPECT_TRUE(ScreenChanged);
        // Row 24 is the page's again afterwards.
        EXPECT_EQ(Trimmed(ScreenText(24, 1, 79)), "");
    }
}

TEST(LoadCommand, TheMessageShowsTheNameInLightCyan) {
    ScratchDirectory dir;
    PickerSession s;
    s.Host.Extended(Scan::AltL).Keys("gone.ans").Key(13);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    // Still there when the editor waits for the next key.
    EXPECT_EQ(Trimmed(ScreenText(24, 1, 79)), "File GONE.ANS does not exist!");
    EXPECT_EQ(ScreenCells[23][0].Attr, 14);
    EXPECT_EQ(ScreenCells[23][5].Attr, 11);
    EXPECT_EQ(ScreenCells[23][13].Attr, 14);
}

struct SubCase {
    const char* what;
    std::string bytes;
    std::string row1;
};

TEST(LoadCommand, SubEndsLoadingOnlyOutsideASequence) {
    const SubCase cases[] = {
        {"SUB in the middle", std::string("AB\x1a") + "CD", "AB "},
        {"SUB then a trailing record", std::string("HELLO\x1a") + "SAUCE00 record", "HELLO "},
        {"SUB in a music string", std::string("\x1b[MFC\x1a\x0e") + "XY", "XY "},
        {"SUB in a quoted parameter", std::string("\x1b[\"a\x1a\"p") + "QZ", "QZ "},
        {"a music string cut off at the end", std::string("OK\x1b[MFCDE"), "OK "},
    };
    for (const SubCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        dir.Write("S.ANS", c.bytes);
        PickerSession s;
        s.LoadByName("s.ans");
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(PageText(1).substr(0, c.row1.size()), c.row1);
    }
}

TEST(LoadCommand, LongLinesWrapAndScrolledRowsAreKept) {
    ScratchDirectory dir;
    std::string text(100, 'w');
    for (int i = 1; i <= 30; ++i) text += "\r\nline " + std::to_string(i);
    dir.Write("BIG.ASC", text);
    PickerSession s;
    s.LoadByName("big.asc");
    ASSERT_TRUE(s.Run().ScriptRanOut);
    // 32 rows were written on 25: the 7 that scrolled away are kept, and so
    // is the last one, on row 25; the long line drew in column 80.
    EXPECT_EQ(LastRow(), 32);
    EXPECT_EQ(LastColumn(), 80);
    EXPECT_EQ(Trimmed(PageText(1)), std::string(80, 'w'));
    EXPECT_EQ(Trimmed(PageText(2)), std::string(20, 'w'));
    EXPECT_EQ(Trimmed(PageText(8)), "line 6");
    EXPECT_EQ(Trimmed(PageText(32)), "line 30");
}

TEST(LoadCommand, BlanksOnBlackBecomeWhite) {
    ScratchDirectory dir;
    dir.Write("B.ANS", "\x1b[0;34m  x\x1b[44m  ");
    PickerSession s;
    s.LoadByName("b.ans");
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(Canvas.Colors[0][0], 15);
    EXPECT_EQ(Canvas.Colors[0][2], 1);
    EXPECT_EQ(Canvas.Colors[0][3], 0x11);  // a blank on blue keeps its colour
}

TEST(LoadCommand, AReadErrorKeepsWhatWasShownAndSaysSo) {
    // The process's own memory image reads as a regular file that fails
    // with an I/O error.
    PickerSession s;
    s.Host.Keys("old page");
    s.LoadByName("/proc/self/mem");
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_TRUE(s.Host.ShowedOnRow24("Error: read failed, the screen is loaded up to that point"));
    EXPECT_EQ(Trimmed(PageText(1)), "");
    EXPECT_FALSE(ScreenChanged);
    EXPECT_EQ(Trimmed(ScreenText(24, 1, 79)), "");
}

TEST(LoadCommand, EscInThePickerLeavesEverythingAsItWas) {
    ScratchDirectory dir;
    MakeEntries(dir, 8);
    PickerSession s;
    s.Host.Keys("drawn");
    s.OpenPicker().Press(Scan::Right).Key(27);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(PageText(1).substr(0, 5), "drawn");
    EXPECT_EQ(ScreenText(1, 1, 5), "drawn");
    EXPECT_TRUE(ScreenChanged);
    EXPECT_EQ(CursorColumn, 6);
    EXPECT_EQ(ScreenText(25, 1, 8), "( 1, 6) ");
    // Row 24 is the page's again, cell for cell, colours included.
    for (int column = 1; column <= 79; ++column) {
        EXPECT_EQ(ScreenCells[23][column - 1].Char, Canvas.Chars[23][column - 1]) << column;
        EXPECT_EQ(ScreenCells[23][column - 1].Attr, Canvas.Colors[23][column - 1]) << column;
    }
}

// A file chosen in the picker and stopped by a key while it plays: the
// screen is the page again, rows 1-24 and the status line, not the picker's.
TEST(LoadCommand, ALoadFromThePickerStoppedByAKeyShowsThePageAgain) {
    ScratchDirectory dir;
    dir.Write("NOISY.AVT", std::string("x\x19\x07\xff") + "y");  // 30 s of chimes, AVATAR
    PickerSession s;
    s.Host.Keys("drawn");
    s.OpenPicker().Press(Scan::Right).Key(13);
    s.Host.Wait(500).Key('q');
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_LT(s.Host.Now, 5000u);
    EXPECT_EQ(PageText(1).substr(0, 6), "drawn ");
    EXPECT_EQ(ScreenText(1, 1, 6), "drawn ");
    EXPECT_NE(ScreenText(24, 1, 79).find("NOISY.AVT stopped: the page is as it was"), std::string::npos);
    EXPECT_EQ(ScreenText(25, 1, 16), "( 1, 6) Color:15");
    EXPECT_TRUE(ScreenChanged);
    for (int row = 2; row <= 23; ++row) EXPECT_EQ(Trimmed(ScreenText(row, 1, 80)), "") << row;
}

TEST(LoadCommand, AfterALoadQuittingAsksTheQuitQuestion) {
    ScratchDirectory dir;
    dir.Write("Q.ANS", "picture");
    PickerSession s;
    s.Host.Keys("unsaved");
    s.LoadByName("q.ans").Key(27);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_NE(ScreenText(24).find("Quit ? (Y/n) :"), std::string::npos);
}

// A screen loaded, saved as ANSI and loaded again gives the same page.
void ExpectSurvivesASaveAndALoad(const std::string& path) {
    SCOPED_TRACE(path);
    ScratchDirectory dir;
    dir.Write("C.ANS", ReadWholeFile(path));
    PickerSession first;
    first.LoadByName("c.ans");
    first.Host.Extended(Scan::AltS).Keys("A").Keys("RT").Key(13);
    ASSERT_TRUE(first.Run().ScriptRanOut);
    ASSERT_TRUE(dir.Exists("RT.ANS"));
    Page loaded = Canvas;

    PickerSession second;
    second.LoadByName("rt.ans");
    ASSERT_TRUE(second.Run().ScriptRanOut);
    for (int row = 0; row < PageRows; ++row)
        for (int column = 0; column < PageColumns; ++column) {
            uint8_t ch = loaded.Chars[row][column];
            ASSERT_EQ(Canvas.Chars[row][column], ch) << "row " << row + 1 << " column " << column + 1;
            // Blink is never written, and a character drawn black on
            // black may come back in another colour: it looks the same.
            uint8_t colour = loaded.Colors[row][column] & 0x7F;
            if (colour != 0) {
                ASSERT_EQ(Canvas.Colors[row][column] & 0x7F, colour) << "row " << row + 1 << " column " << column + 1;
            }
        }
}

TEST(LoadCommand, ScreensSurviveASaveAndALoad) {
    std::vector<std::string> fixtures = FixtureScreens();
    ASSERT_FALSE(fixtures.empty());
    for (const std::string& path : fixtures) ExpectSurvivesASaveAndALoad(path);
}

TEST(LoadCommand, CorpusScreensSurviveASaveAndALoad) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    for (const std::string& path : corpus) ExpectSurvivesASaveAndALoad(path);
}

// A tall screen loaded and saved over itself keeps every row, and its
// record gives the page's size.
TEST(LoadCommand, ATallScreenSavedOverItselfKeepsEveryRow) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    const auto agency = std::find_if(corpus.begin(), corpus.end(), [](const std::string& path) {
        return path.size() >= 10 && path.substr(path.size() - 10) == "AGENCY.ANS";
    });
    if (agency == corpus.end()) GTEST_SKIP() << "AGENCY.ANS is not in the corpus";
    ScratchDirectory dir;
    dir.Write("AGENCY.ANS", ReadWholeFile(*agency));
    PickerSession first;
    first.LoadByName("agency.ans");
    first.Host.Extended(Scan::AltS).Keys("A").Keys("AGENCY").Key(13).Key('O');
    ASSERT_TRUE(first.Run().ScriptRanOut);
    EXPECT_EQ(LastRow(), 49);
    const Page loaded = Canvas;
    const std::string saved = dir.Read("AGENCY.ANS");
    ASSERT_GE(saved.size(), 128u);
    const std::string record = saved.substr(saved.size() - 128);
    EXPECT_EQ(static_cast<uint8_t>(record[96]) | static_cast<uint8_t>(record[97]) << 8, 80);
    EXPECT_EQ(static_cast<uint8_t>(record[98]) | static_cast<uint8_t>(record[99]) << 8, 49);

    PickerSession second;
    second.LoadByName("agency.ans");
    ASSERT_TRUE(second.Run().ScriptRanOut);
    EXPECT_TRUE(Canvas.Chars == loaded.Chars);
}

}  // namespace
}  // namespace ruzoruda::testing
