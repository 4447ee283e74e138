// The save command run from the keyboard, in the whole program.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "platform/dos.h"
#include "screenfiles/color_codes.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

using testing::ScratchDirectory;

// All but Enter are second bytes of extended keys and go through Extended; Enter is an ordinary
// character and goes through Key.
constexpr uint8_t AltS = 31, Enter = 13, F7 = 65, F1 = 59, Up = 72;

// Lists hidden names too, so a leftover temporary file or .HID.ANS shows up; only the entries .
// and .. are left out. A directory that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
                names.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order, and the tests compare with lists written in byte order, such as
    // LOGO.ANS, LOGO.ASC, LOGO.AVT.
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// Dir and Host serve tests that run the program once. Tests that loop over a table make a
// directory and a host for each case, so that neither files nor unread keys pass from one case to
// the next.
struct SaveTest : ::testing::Test {
    ScratchDirectory Dir;
    ScriptedHost Host;

    // The title screen takes one key; Ctrl-L is ignored by the editor.
    void SetUp() override { Host.Key(12); }
    // The fault plan and the two colour switches are globals that outlive a test. A run that stops
    // in the middle of the save command can leave the switches changed, which would show in the
    // tests after it.
    void TearDown() override {
        WriteFaults = WriteFaultPlan{};
        UseAnsiColors = UseAvatarColors = true;
    }

    // Types Hi, then Alt-S and the given answers. The run stops in the edit
    // loop where the script ends, with the page and state as left.
    testing::ProgramRun TypeAndSave(const std::string& answers) {
        // The whole script is queued before the program starts; RunProgram then plays it. The
        // answers hold the format letter, the name with its \r and, where the file exists, the
        // reply to the question.
        Host.Keys("Hi").Extended(AltS);
        Host.Keys(answers);
        return testing::RunProgram(Host);
    }

    int Beeps() const { return static_cast<int>(std::count(Host.ToneLog.begin(), Host.ToneLog.end(), "tone 600")); }
};

// Text typed on a new page has the attribute 0x0F, white on black: 1;37 in ANSI, and the attribute
// byte itself after 0x16 0x01 in AVATAR.
const std::string HiAnsi = "\x1b[1;37mHi";
const std::string HiAvatar = std::string("\x16\x01\x0F", 3) + "Hi";

TEST_F(SaveTest, EachFormatWritesItsFile) {
    // The format letter works in either case and alone decides the extension; the name comes out
    // in capitals. In the last row the two backspaces meet an empty name and do nothing, then
    // "ab", a backspace and "c" leave AC.
    struct {
        const char* Answers;
        const char* File;
        std::string Bytes;
    } cases[] = {
        {"Alogo\r", "LOGO.ANS", HiAnsi},
        {"vmy.pic\r", "MY.AVT", HiAvatar},
        {"ilogo\r", "LOGO.ASC", "Hi"},
        {"ALOGO.TXT\r", "LOGO.ANS", HiAnsi},  // the typed extension gives way
        {"a.hid\r", ".HID.ANS", HiAnsi},      // a leading dot is part of the name
        {"xyzAabcdefghi\r", "ABCDEFGH.ANS", HiAnsi},  // other keys ignored; a ninth character refused
        {"Ax*?=,;[]\"+<> y\r", "XY.ANS", HiAnsi},
        {"A\b\bab\bc\r", "AC.ANS", HiAnsi},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        ScriptedHost host;
        // The key 12 is for the title screen; this host is not the one SetUp prepared, so it needs
        // its own.
        host.Key(12).Keys("Hi").Extended(AltS).Keys(c.Answers);
        testing::RunProgram(host);
        // The list must match exactly, so a second file or a leftover temporary one fails the case
        // as well.
        EXPECT_EQ(Entries(dir.Path), Names{c.File}) << c.Answers;
        EXPECT_EQ(dir.Read(c.File), c.Bytes) << c.Answers;
        // A successful save clears the changed flag and leaves the cursor in the top left corner,
        // whereas a cancelled one changes neither.
        EXPECT_FALSE(ScreenChanged) << c.Answers;
        EXPECT_EQ(CursorRow, 1);
        EXPECT_EQ(CursorColumn, 1);
        EXPECT_TRUE(UseAnsiColors && UseAvatarColors) << c.Answers;
        EXPECT_EQ(testing::PageText(1).substr(0, 2), "Hi");
    }
}

TEST_F(SaveTest, ExtendedKeyCodesAnswerAsCharacters) {
    // F7 is 0 then 65 ("A"): ANSI. At the name the Up arrow types "H" and F1 (";") is refused.
    Host.Keys("Hi").Extended(AltS).Extended(F7).Keys("a").Extended(Up).Extended(F1).Key(Enter);
    testing::RunProgram(Host);
    EXPECT_EQ(Entries(Dir.Path), Names{"AH.ANS"});
}

// Escape is tried at the format question, after a typed name, and at the name for all three
// formats; Enter on an empty name cancels in the same way. The colour switches must be back in
// place on each of these ways out.
TEST_F(SaveTest, EscapeOrEmptyNameSavesNothing) {
    for (const char* answers : {"\x1b", "A\r", "Alogo\x1b", "T\x1b"}) {
        ScratchDirectory dir;
        ScriptedHost host;
        host.Key(12).Keys("Hi").Extended(AltS).Keys(answers);
        testing::RunProgram(host);
        EXPECT_TRUE(Entries(dir.Path).empty()) << answers;
        EXPECT_TRUE(ScreenChanged) << answers;
        EXPECT_TRUE(UseAnsiColors && UseAvatarColors) << answers;
        EXPECT_EQ(CursorColumn, 3) << answers;  // the cursor stays after Hi
    }
}

// The name is matched without regard to case: LOGO.ANS finds logo.ans, and the new content goes
// into that file under its old spelling instead of into a second file beside it.
TEST_F(SaveTest, ExistingFileIsAskedAboutAndOverwrittenAsItself) {
    Dir.Write("logo.ans", "old");
    auto run = TypeAndSave("alogo\rO");
    EXPECT_TRUE(run.ScriptRanOut);
    EXPECT_EQ(Entries(Dir.Path), Names{"logo.ans"});
    EXPECT_EQ(Dir.Read("logo.ans"), HiAnsi);
}

// The x is no answer to the question and is passed over; the small a then aborts.
TEST_F(SaveTest, AbortAtTheQuestionKeepsTheFile) {
    Dir.Write("LOGO.AVT", "old");
    TypeAndSave("Vlogo\rxa");
    EXPECT_EQ(Dir.Read("LOGO.AVT"), "old");
    EXPECT_TRUE(ScreenChanged);
    EXPECT_TRUE(UseAnsiColors && UseAvatarColors);
}

// Aborting at the question skips the existing ANSI file only; the other two are still written, and
// the page counts as saved in two formats.
TEST_F(SaveTest, AllThreeAsksOnceForTheExistingFile) {
    Dir.Write("LOGO.ANS", "old");
    // One answer only: a second question would find no key and the run
    // would end inside it instead of back in the editor.
    Host.Keys("Hi").Extended(AltS).Keys("tlogo\rA").Keys("Q");
    testing::RunProgram(Host);
    EXPECT_EQ(Entries(Dir.Path), (Names{"LOGO.ANS", "LOGO.ASC", "LOGO.AVT"}));
    EXPECT_EQ(Dir.Read("LOGO.ANS"), "old");
    EXPECT_EQ(Dir.Read("LOGO.ASC"), "Hi");
    EXPECT_EQ(Dir.Read("LOGO.AVT"), HiAvatar);
    EXPECT_EQ(testing::PageText(1).substr(0, 2), "Qi");  // the Q reached the editor
    EXPECT_TRUE(UseAnsiColors && UseAvatarColors);
}

// Both separators are accepted. In the second half the typed "art" has to find the directory
// "Art", while the file name is still put in capitals.
TEST_F(SaveTest, NamesWithDirectories) {
    mkdir((Dir.Path + "/art").c_str(), 0755);
    TypeAndSave("Aart/pic\r");
    EXPECT_EQ(Entries(Dir.Path + "/art"), Names{"PIC.ANS"});

    ScratchDirectory other;
    ScriptedHost host;
    mkdir((other.Path + "/Art").c_str(), 0755);
    host.Key(12).Keys("Hi").Extended(AltS).Keys("Aart\\pic\r");
    testing::RunProgram(host);
    EXPECT_EQ(Entries(other.Path + "/Art"), Names{"PIC.ANS"});
}

TEST_F(SaveTest, QuestionsOnRow24) {
    const std::string format = "Save format? (Ansi, AsciI, AVatar or All Three) :";
    const std::string exists = "File LOGO.ANS exist! Abort or Overwrite :";
    struct {
        const char* Answers;  // the run stops at the question that follows
        std::string Text;
        std::vector<int> KeyColumns;
    } cases[] = {
        {"", format, {15, 25, 29, 42}},
        {"Alogo\r", exists, {22, 31}},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        dir.Write("logo.ans", "old");
        ScriptedHost host;
        host.Key(12).Extended(AltS).Keys(c.Answers);
        testing::RunProgram(host);
        EXPECT_EQ(testing::ScreenText(24, 1, static_cast<int>(c.Text.size())), c.Text);
        // The rest of the row up to column 79 must be blank, or remains of the page or of a longer
        // question would stay beside the text.
        EXPECT_EQ(testing::ScreenText(24, static_cast<int>(c.Text.size()) + 1, 79), std::string(79 - c.Text.size(), ' '));
        for (int x = 1; x <= static_cast<int>(c.Text.size()); ++x) {
            bool key = std::find(c.KeyColumns.begin(), c.KeyColumns.end(), x) != c.KeyColumns.end();
            // The mask keeps the foreground only: 11 marks an answering letter, 14 the rest.
            EXPECT_EQ(testing::ScreenAttr(x, 24) & 0x0F, key ? 11 : 14) << c.Text << " column " << x;
        }
        // The run ended at a question, before the save command returned, so the switches are set
        // here for the next case.
        UseAnsiColors = UseAvatarColors = true;
    }
}

// The file must exist as well as be empty: a page with nothing on it is still saved, as zero
// bytes.
TEST_F(SaveTest, EmptyPageGivesAnEmptyFile) {
    Host.Extended(AltS).Keys("Aempty\r");
    testing::RunProgram(Host);
    EXPECT_TRUE(Dir.Exists("EMPTY.ANS"));
    EXPECT_EQ(Dir.Read("EMPTY.ANS"), "");
}

TEST_F(SaveTest, PromptColoursFollowTheChosenFormat) {
    struct {
        const char* Answer;
        uint8_t Colour;
    } cases[] = {{"A", 14}, {"V", 14}, {"I", 11}};
    for (const auto& c : cases) {
        ScriptedHost host;
        host.Key(12).Extended(AltS).Keys(c.Answer);  // the run stops at the name
        testing::RunProgram(host);
        EXPECT_EQ(testing::ScreenText(24, 1, 11), "Filename : ") << c.Answer;
        EXPECT_EQ(testing::ScreenAttr(1, 24), c.Colour) << c.Answer;
        UseAnsiColors = UseAvatarColors = true;
    }
}

// In the plan, 0 fails the first write and 3 a later one; -1 lets writes through so that the last
// flag can fail the close. The O is in the script only where LOGO.ANS is in the way, since the
// other names raise no question.
TEST_F(SaveTest, FailedSavesLeaveFilePageAndWarningAlone) {
    struct {
        const char* Name;
        const char* Answers;
        WriteFaultPlan Plan;
    } cases[] = {
        {"disk full", "Alogo\rO", {0, false, false}},
        {"disk full part-way", "Vlogo\r", {3, false, false}},
        {"close fails", "Ilogo\r", {-1, false, true}},
        {"cannot create", "Anodir/logo\r", {}},
        {"all three, every one full", "Tlogo\rO", {0, false, false}},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        dir.Write("LOGO.ANS", "earlier drawing");
        ScriptedHost host;
        host.Key(12).Keys("Hi").Extended(AltS).Keys(c.Answers);
        // The plan is in force for the run alone, so the file laid down before it and the checks
        // after it are not affected.
        WriteFaults = c.Plan;
        testing::RunProgram(host);
        WriteFaults = WriteFaultPlan{};
        EXPECT_EQ(Entries(dir.Path), Names{"LOGO.ANS"}) << c.Name;  // nothing new, no temporary file
        EXPECT_EQ(dir.Read("LOGO.ANS"), "earlier drawing") << c.Name;
        EXPECT_EQ(testing::PageText(1).substr(0, 2), "Hi") << c.Name;
        EXPECT_TRUE(ScreenChanged) << c.Name;  // quitting still warns
        // At least one beep, not exactly one, because a save in all three formats can fail more
        // than once.
        EXPECT_GE(std::count(host.ToneLog.begin(), host.ToneLog.end(), "tone 600"), 1) << c.Name;
        EXPECT_EQ(testing::ScreenText(24, 1, 2), "  ") << c.Name;  // row 24 repainted from the page
        EXPECT_TRUE(UseAnsiColors && UseAvatarColors) << c.Name;
    }
}

// A directory named LOGO.AVT blocks that file without raising the overwrite question. One written
// file is enough to clear the changed flag, but the failure is still heard, as exactly one beep.
TEST_F(SaveTest, AllThreeWithOneFailureStillCountsAsSaved) {
    // The AVATAR file cannot be created; the other two are written.
    mkdir((Dir.Path + "/LOGO.AVT").c_str(), 0755);
    TypeAndSave("Tlogo\r");
    EXPECT_EQ(Dir.Read("LOGO.ASC"), "Hi");
    EXPECT_EQ(Dir.Read("LOGO.ANS"), HiAnsi);
    EXPECT_FALSE(ScreenChanged);
    EXPECT_EQ(Beeps(), 1);
}

}  // namespace
}  // namespace ruzoruda
