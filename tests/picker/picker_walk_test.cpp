// Walking the directory tree in the picker, what it shows for a directory,
// and the ways it ends: a file chosen, Esc, an empty listing, short memory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "picker/dir_list.h"
#include "picker/picker.h"
#include "picker_session.h"
#include "platform/keyboard.h"
#include "toolkit/direct_writes.h"
#include "toolkit/pages.h"
#include "toolkit/windows.h"

namespace ruzoruda::testing {
namespace {

std::string Title() { return Trimmed(ScreenText(1, 3, 72)); }

std::string Parent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash + 1);
}

TEST(PickerWalk, EnterOnASubdirectoryAndBackOnDotDot) {
    ScratchDirectory dir;
    mkdir((dir.Path + "/ART").c_str(), 0755);
    MakeEntries(dir, 4);
    dir.Write("ART/INSIDE.ANS", "inside");
    {
        PickerSession s;
        s.OpenPicker().Press(Scan::Right).Key(13);  // entry 2 is ART
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(Title(), dir.Path + "/ART/*.*");
        EXPECT_EQ(ShownEntry(2, 0), "..");
        EXPECT_EQ(ShownEntry(2, 1), "INSIDE.ANS");
        EXPECT_EQ(HighlightedEntries(), std::vector<int>{1});
    }
    {
        PickerSession s;
        s.OpenPicker().Press(Scan::Right).Key(13).Key(13);  // into ART, then ".."
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(Title(), dir.Path + "/*.*");
        EXPECT_EQ(ShownEntry(2, 1), "ART");
        EXPECT_EQ(HighlightedEntries(), std::vector<int>{1});
    }
    {
        // A file chosen in the subdirectory is loaded by its full name.
        PickerSession s;
        s.OpenPicker().Press(Scan::Right).Key(13).Press(Scan::Right).Key(13);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(PageText(1).substr(0, 6), "inside");
    }
}

TEST(PickerWalk, DotDotClimbsToTheRootWhichHasNoParentEntry) {
    ScratchDirectory dir;
    int depth = 0;
    for (char c : dir.Path) depth += c == '/';
    PickerSession s;
    s.OpenPicker();
    for (int i = 0; i < depth; ++i) s.Host.Key(13);  // ".." is entry 1 all the way up
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(Title(), "/*.*");
    EXPECT_NE(ShownEntry(2, 0), "..");
    EXPECT_NE(ShownEntry(2, 0), ".");
    EXPECT_EQ(HighlightedEntries().size(), 1u);
}

TEST(PickerWalk, OneLevelUpListsTheParent) {
    ScratchDirectory dir;
    PickerSession s;
    s.OpenPicker().Key(13);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    std::string parent = Parent(dir.Path);
    EXPECT_EQ(Title(), parent + "*.*");
}

TEST(PickerWalk, WhatTheListShows) {
    ScratchDirectory dir;
    mkdir((dir.Path + "/SUB").c_str(), 0755);
    mkdir((dir.Path + "/.hidden_dir").c_str(), 0755);
    dir.Write(".hidden", "x");
    dir.Write("README.TXT", "x");
    dir.Write("lower case name kept whole.ans", "whole");
    dir.Write("locked.ans", "x");
    chmod((dir.Path + "/locked.ans").c_str(), 0444);
    mkfifo((dir.Path + "/pipe").c_str(), 0644);
    symlink("nowhere", (dir.Path + "/dangling").c_str());
    PickerSession s;
    s.OpenPicker();
    ASSERT_TRUE(s.Run().ScriptRanOut);
    // Subdirectories first, then files, each in name order; "." and hidden,
    // system and broken entries never.
    std::vector<std::string> shown;
    for (int slot = 0; slot < 5; ++slot) shown.push_back(ShownEntry(2, slot));
    EXPECT_EQ(shown, (std::vector<std::string>{"..", "SUB", "README.TXT", "locked.ans", "lower case n\x10"}));
    EXPECT_EQ(ShownEntry(3, 0), "");
    // A cell is 14 wide: a blank, the name in 12, a blank, or the mark that
    // the name goes on.
    EXPECT_EQ(ScreenText(2, 30, 43), " README.TXT   ");
    EXPECT_EQ(ScreenText(2, 58, 71), " lower case n\x10");
    // Directories in yellow, files in white, the current entry black on cyan.
    EXPECT_EQ(ScreenAttr(2, 2), HighlightColor);
    EXPECT_EQ(ScreenAttr(16, 2), 0x0E);
    EXPECT_EQ(ScreenAttr(30, 2), 0x0F);
    EXPECT_EQ(ScreenText(1, 3, 3 + static_cast<int>(dir.Path.size()) + 3), dir.Path + "/*.*");
    // The window covers columns 1 to 72 of rows 1 to 24 and nothing more.
    EXPECT_EQ(ScreenText(25, 11, 16), "Select");
    EXPECT_EQ(ScreenAttr(1, 25), 0x1E);

    // The whole name is what gets loaded.
    PickerSession chosen;
    chosen.OpenPicker().Press(Scan::End).Key(13);
    ASSERT_TRUE(chosen.Run().ScriptRanOut);
    EXPECT_EQ(PageText(1).substr(0, 5), "whole");
}

TEST(PickerWalk, MonochromeColours) {
    ScratchDirectory dir;
    mkdir((dir.Path + "/SUB").c_str(), 0755);
    PickerSession s;
    s.Host.Mode = 7;
    s.OpenPicker();
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(ScreenAttr(2, 2), 0x70);   // current: black on light grey
    EXPECT_EQ(ScreenAttr(16, 2), 0x07);  // directory: light grey on black
}

TEST(PickerWalk, LongPathTitleShowsItsEnd) {
    ScratchDirectory dir;
    std::string deep(70, 'd');
    mkdir((dir.Path + "/" + deep).c_str(), 0755);
    PickerSession s;
    s.OpenPicker().Press(Scan::Right).Key(13);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    std::string full = dir.Path + "/" + deep + "/*.*";
    std::string title = ScreenText(1, 3, 71);
    EXPECT_EQ(static_cast<uint8_t>(title[0]), 0x11);
    EXPECT_EQ(title.substr(1), full.substr(full.size() - 68));
    EXPECT_EQ(ScreenText(1, 72, 72), " ");
}

// A working directory whose path is longer than a text holds is still where
// the picker starts, and a file chosen there loads.
TEST(PickerWalk, ALongWorkingDirectoryIsWhereThePickerStarts) {
    ScratchDirectory dir;
    std::string deep = MakeDeepDirectory(dir, 5);
    ASSERT_FALSE(deep.empty());
    ASSERT_GT(deep.size(), 254u);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    dir.Write(deep.substr(dir.Path.size() + 1) + "/DEEP.ANS", "deep");
    {
        PickerSession s;
        s.OpenPicker();
        ASSERT_TRUE(s.Run().ScriptRanOut);
        std::string title = ScreenText(1, 3, 71);
        EXPECT_EQ(title, "\x11" + (deep + "/*.*").substr(deep.size() + 4 - 68));
        EXPECT_EQ(ShownEntry(2, 1), "DEEP.ANS");
        EXPECT_TRUE(ListRowBlank(23)) << "no note: this is where the user is";
    }
    {
        PickerSession s;
        s.OpenPicker().Press(Scan::Right).Key(13);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(PageText(1).substr(0, 4), "deep");
    }
    {
        PickerSession s;
        s.OpenPicker().Key(13);  // ".."
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(ShownEntry(2, 1), std::string(12, 'e') + "\x10");
    }
}

// A file whose path fits a text neither whole nor from the working
// directory cannot be handed to the load command: the picker says so and
// stays open.
TEST(PickerWalk, AFileTooFarAwayToNameIsRefusedWithAWord) {
    ScratchDirectory dir;
    std::string deep = MakeDeepDirectory(dir, 5);
    ASSERT_FALSE(deep.empty());
    dir.Write(deep.substr(dir.Path.size() + 1) + "/FAR.ANS", "far");
    PickerSession s;
    s.OpenPicker();
    // Down one level each time, then FAR.ANS.
    for (int level = 0; level < 6; ++level) s.Press(Scan::Right).Key(13);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(Trimmed(ScreenText(24, 2, 71)), "The path of this file is too long to load it");
    EXPECT_EQ(ScreenText(25, 11, 16), "Select");
}

TEST(PickerWalk, EscPutsTheScreenBackExactly) {
    ScratchDirectory dir;
    MakeEntries(dir, 30);
    auto script = [](PickerSession& s) { s.Host.Keys("colour ").Extended(Scan::Down).Keys("and rows"); };
    PickerSession before;
    script(before);
    ASSERT_TRUE(before.Run().ScriptRanOut);
    std::vector<Cell> screen(&ScreenCells[0][0], &ScreenCells[0][0] + 25 * 80);
    CursorState cursor = GetCursorState();

    PickerSession after;
    script(after);
    after.OpenPicker().Press(Scan::Down, 3).Press(Scan::PgDn).Key(27);
    ASSERT_TRUE(after.Run().ScriptRanOut);
    for (int i = 0; i < 25 * 80; ++i) {
        const Cell& cell = (&ScreenCells[0][0])[i];
        // Row 24 held the prompt and is drawn again from the page, where
        // blanks are white on black; a blank on black looks the same in any
        // foreground colour.
        bool blank_on_black =
            i / 80 + 1 == 24 && cell.Char == ' ' && screen[i].Char == ' ' && cell.Attr < 16 && screen[i].Attr < 16;
        ASSERT_TRUE(cell.Char == screen[i].Char && (cell.Attr == screen[i].Attr || blank_on_black))
            << "cell " << i % 80 + 1 << "," << i / 80 + 1;
    }
    CursorState now = GetCursorState();
    EXPECT_EQ(now.Column, cursor.Column);
    EXPECT_EQ(now.Row, cursor.Row);
    EXPECT_EQ(now.Top, cursor.Top);
    EXPECT_EQ(now.Bottom, cursor.Bottom);
    EXPECT_EQ(PageText(1).substr(0, 7), "colour ");
}

// PickFile on its own, outside the load command, which saves and restores
// the screen too and would hide a picker that did not.
struct DirectPick : ::testing::Test {
    ScriptedHost Host;
    ScratchDirectory Dir;
    void SetUp() override {
        ResetMachine(Host);
        InitDirectWrites();
        InitWindowToolkit();
        InitScreenPages();
        PickerStartup();
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                ScreenCells[y][x] = Cell{static_cast<uint8_t>('A' + (x + y) % 26), static_cast<uint8_t>(x + y)};
        SetCursorPosition(7, 9);
        SetCursorShape(2, 5);
    }
    void ExpectScreenUntouched() {
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_TRUE(ScreenCells[y][x].Char == 'A' + (x + y) % 26 && ScreenCells[y][x].Attr == x + y)
                    << x + 1 << "," << y + 1;
        CursorState cursor = GetCursorState();
        EXPECT_EQ(cursor.Column, 7);
        EXPECT_EQ(cursor.Row, 9);
        EXPECT_EQ(cursor.Top, 2);
        EXPECT_EQ(cursor.Bottom, 5);
    }
    ShortText Pick(int16_t& code, bool script_lasts = true) {
        try {
            return PickFile("*.*", code);
        } catch (const ScriptExhausted&) {
            if (script_lasts) ADD_FAILURE() << "the picker wanted more input";
            return {};
        }
    }
};

TEST_F(DirectPick, CancelRestoresScreenCursorAndMemory) {
    MakeEntries(Dir, 200);
    size_t free_before = PoolFreeTotal();
    Host.Extended(Scan::Down).Extended(Scan::PgDn).Extended(Scan::CtrlEnd).Key(27);
    int16_t code = -1;
    EXPECT_TRUE(Pick(code).Empty());
    EXPECT_EQ(code, 1);
    ExpectScreenUntouched();
    EXPECT_EQ(PoolFreeTotal(), free_before);
}

TEST_F(DirectPick, ChosenFileIsTheFullName) {
    MakeEntries(Dir, 5);
    Host.Extended(Scan::Right).Extended(Scan::Right).Key(13);
    int16_t code = -1;
    EXPECT_EQ(Pick(code).Str(), Dir.Path + "/" + EntryFileName(3));
    EXPECT_EQ(code, 0);
    ExpectScreenUntouched();
}

TEST_F(DirectPick, NoMemoryForTheScreenCopyDrawsNothing) {
    PoolInit(3000);
    int16_t code = -1;
    EXPECT_TRUE(Pick(code).Empty());
    EXPECT_EQ(code, 2);
    ExpectScreenUntouched();
    EXPECT_EQ(PoolLargestFree(), 3000u - 8);
}

TEST_F(DirectPick, TheListTakesNothingFromThePool) {
    // Room for the screen copy alone; the list of 900 lives outside.
    MakeEntries(Dir, 900);
    PoolInit(25 * 80 * sizeof(Cell) + 8);
    Host.Extended(Scan::CtrlEnd).Key(13);
    int16_t code = -1;
    EXPECT_EQ(Pick(code).Str(), Dir.Path + "/" + EntryFileName(900));
    EXPECT_EQ(code, 0);
    ExpectScreenUntouched();
}

TEST_F(DirectPick, AnEmptyListingWaitsForOneInput) {
    // The working directory is gone and HOME names nothing that exists: the
    // picker lists HOME, which has no entries.
    std::string gone = Dir.Path + "/gone";
    mkdir(gone.c_str(), 0755);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    rmdir(gone.c_str());
    const char* home = std::getenv("HOME");
    std::string saved_home = home ? home : "";
    setenv("HOME", (Dir.Path + "/no-such-home").c_str(), 1);
    Host.Key('x');
    int16_t code = -1;
    ShortText result = Pick(code);
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_TRUE(result.Empty());
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(Host.Script.empty());
    ExpectScreenUntouched();
}

TEST_F(DirectPick, EmptyListingShowsItsMessage) {
    std::string gone = Dir.Path + "/gone";
    mkdir(gone.c_str(), 0755);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    rmdir(gone.c_str());
    const char* home = std::getenv("HOME");
    std::string saved_home = home ? home : "";
    setenv("HOME", (Dir.Path + "/no-such-home").c_str(), 1);
    int16_t code = -1;
    Pick(code, false);  // runs out of script while it waits
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(Title(), Dir.Path + "/no-such-home/*.*");
    EXPECT_EQ(ScreenText(2, 2, 34), " No files found.... press any key");
    EXPECT_EQ(ScreenAttr(3, 2), 0x0E);
    // Why it is not the working directory, on a row of its own.
    EXPECT_EQ(Trimmed(ScreenText(23, 2, 71)), "No working directory (No such file or directory): HOME is listed");
}

TEST(PickerMemory, NineHundredScreensAreAllListedInOrder) {
    ScratchDirectory dir;
    MakeEntries(dir, 900);
    PickerSession s;
    s.OpenPicker();
    for (int page = 0; page < 9; ++page) s.Press(Scan::PgDn);
    ASSERT_TRUE(s.Run().ScriptRanOut);
    EXPECT_EQ(HighlightedEntries(), std::vector<int>{900});
    // The last page, every entry in its place.
    int first = FirstShownEntry();
    for (int i = first; i <= 900; ++i)
        EXPECT_EQ(ShownEntry(2 + (i - first) / 5, (i - first) % 5), EntryFileName(i)) << "entry " << i;
    EXPECT_EQ(Trimmed(ScreenText(24, 2, 71)), EntryFileName(900));
}

// Beyond the list's limit the note of what is left out has the row below
// the grid to itself, and the grid one row less.
TEST(PickerMemory, BeyondTheLimitANoteOnARowOfItsOwn) {
    ScratchDirectory dir;
    MakeEntries(dir, 400);
    EntryLimit = 150;
    const std::string note = "Not listed: 250 more entries (the list holds the first 150)";
    {
        PickerSession s;
        s.OpenPicker();
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(Trimmed(ScreenText(23, 2, 71)), note);
        EXPECT_EQ(Trimmed(ScreenText(24, 2, 71)), "..");
        EXPECT_EQ(ShownEntry(22, 4), EntryFileName(105));
    }
    {
        PickerSession s;
        s.OpenPicker().Press(Scan::Down, 21).Press(Scan::CtrlEnd);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(HighlightedEntries(), std::vector<int>{150});
        EXPECT_EQ(FirstShownEntry(), 51);  // 100 entries in 20 rows, the 21st blank
        EXPECT_TRUE(ListRowBlank(22));
        EXPECT_EQ(Trimmed(ScreenText(23, 2, 71)), note);
        EXPECT_EQ(Trimmed(ScreenText(24, 2, 71)), EntryFileName(150));
    }
    EntryLimit = MaxEntries;
}

TEST(PickerMemory, NoMemoryForTheScreenCopyKeepsTheDrawingOnScreen) {
    ScratchDirectory dir;
    MakeEntries(dir, 5);
    PickerSession s;
    s.Host.Keys("drawing");
    s.OpenPicker();
    ASSERT_TRUE(s.Run(3000).ScriptRanOut);
    EXPECT_EQ(ScreenText(1, 1, 7), "drawing");
    EXPECT_EQ(PageText(1).substr(0, 7), "drawing");
    EXPECT_TRUE(s.Host.ShowedOnRow24("Not enough memory for the file list"));
}

}  // namespace
}  // namespace ruzoruda::testing
