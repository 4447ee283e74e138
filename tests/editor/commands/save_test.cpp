// The save command run from the keyboard, in the whole program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/commands/rescue.h"
#include "editor/edit_loop.h"
#include "picker/picker_session.h"
#include "platform/dos.h"
#include "platform/pc_keys.h"
#include "screenfiles/color_codes.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

using testing::DirectoryEntries;
using testing::ScratchDirectory;

using Names = std::vector<std::string>;

// Keeps what row 24 showed at every pause and every wait for input: the
// outcome of a save stands there until a key arrives (the script's Wait
// holds the key back for a while).
struct WatchingHost : testing::RecordingHost {
    void WaitForInput(int timeout_ms) override {
        Row24AtPause.push_back(testing::ScreenText(24));
        testing::RecordingHost::WaitForInput(timeout_ms);
    }
};

// Feeds more keys to the editor already running (after a run ran out in
// the edit loop).
void ContinueEditing() {
    try {
        EditLoop();
    } catch (const ScriptExhausted&) {
    }
}

struct SaveTest : ::testing::Test {
    ScratchDirectory Dir;
    testing::RecordingHost Host;

    // The title screen takes one key; Ctrl-L is ignored by the editor.
    void SetUp() override { Host.Key(12); }
    void TearDown() override {
        WriteFaults = WriteFaultPlan{};
        UseAnsiColors = UseAvatarColors = true;
    }

    // Types Hi, then Alt-S and the given answers. The run stops in the edit
    // loop where the script ends, with the page and state as left.
    testing::ProgramRun TypeAndSave(const std::string& answers) {
        Host.Keys("Hi").Extended(Scan::AltS);
        Host.Keys(answers);
        return testing::RunProgram(Host);
    }

    int Beeps() const { return static_cast<int>(std::count(Host.ToneLog.begin(), Host.ToneLog.end(), "tone 600")); }
};

const std::string HiAnsi = "\x1b[1;37mHi";
const std::string HiAvatar = std::string("\x16\x01\x0F", 3) + "Hi";

TEST_F(SaveTest, EachFormatWritesItsFile) {
    struct {
        const char* Answers;
        const char* File;
        std::string Bytes;
    } cases[] = {
        {"Alogo\r", "LOGO.ANS", HiAnsi},
        {"vmy.pic\r", "MY.AVT", HiAvatar},
        {"ilogo\r", "LOGO.ASC", "Hi"},
        {"ALOGO.TXT\r", "LOGO.ANS", HiAnsi},          // the typed extension gives way
        {"xyzAabcdefghi\r", "ABCDEFGH.ANS", HiAnsi},  // other keys ignored; a ninth character refused
        {"Ax*?=,;[]\"+<> y\r", "XY.ANS", HiAnsi},
        {"A\b\bab\bc\r", "AC.ANS", HiAnsi},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        ScriptedHost host;
        host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys(c.Answers);
        testing::RunProgram(host);
        EXPECT_EQ(DirectoryEntries(dir.Path), Names{c.File}) << c.Answers;
        EXPECT_EQ(dir.Read(c.File), c.Bytes) << c.Answers;
        EXPECT_FALSE(ScreenChanged) << c.Answers;
        EXPECT_EQ(CursorRow, 1);
        EXPECT_EQ(CursorColumn, 1);
        EXPECT_TRUE(UseAnsiColors && UseAvatarColors) << c.Answers;
        EXPECT_EQ(testing::PageText(1).substr(0, 2), "Hi");
    }
}

TEST_F(SaveTest, ExtendedKeyCodesAnswerAsCharacters) {
    // Scan::F7 is 0 then 65 ("A"): ANSI. At the name the Scan::Up arrow types "H" and F1 (";") is refused.
    Host.Keys("Hi")
        .Extended(Scan::AltS)
        .Extended(Scan::F7)
        .Keys("a")
        .Extended(Scan::Up)
        .Extended(Scan::F1)
        .Key(KeyChar::Enter);
    testing::RunProgram(Host);
    EXPECT_EQ(DirectoryEntries(Dir.Path), Names{"AH.ANS"});
}

TEST_F(SaveTest, EscapeOrEmptyNameSavesNothing) {
    for (const char* answers : {"\x1b", "A\r", "Alogo\x1b", "T\x1b"}) {
        ScratchDirectory dir;
        ScriptedHost host;
        host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys(answers);
        testing::RunProgram(host);
        EXPECT_TRUE(DirectoryEntries(dir.Path).empty()) << answers;
        EXPECT_TRUE(ScreenChanged) << answers;
        EXPECT_TRUE(UseAnsiColors && UseAvatarColors) << answers;
        EXPECT_EQ(CursorColumn, 3) << answers;  // the cursor stays after Hi
    }
}

TEST_F(SaveTest, ExistingFileIsAskedAboutAndOverwrittenAsItself) {
    Dir.Write("logo.ans", "old");
    auto run = TypeAndSave("alogo\rO");
    EXPECT_TRUE(run.ScriptRanOut);
    EXPECT_EQ(DirectoryEntries(Dir.Path), Names{"logo.ans"});
    EXPECT_EQ(Dir.Read("logo.ans"), HiAnsi);
}

TEST_F(SaveTest, AbortAtTheQuestionKeepsTheFile) {
    Dir.Write("LOGO.AVT", "old");
    TypeAndSave("Vlogo\rxa");
    EXPECT_EQ(Dir.Read("LOGO.AVT"), "old");
    EXPECT_TRUE(ScreenChanged);
    EXPECT_TRUE(UseAnsiColors && UseAvatarColors);
}

TEST_F(SaveTest, AllThreeAsksOnceForTheExistingFile) {
    Dir.Write("LOGO.ANS", "old");
    // One answer only: a second question would find no key and the run
    // would end inside it instead of back in the editor.
    Host.Keys("Hi").Extended(Scan::AltS).Keys("tlogo\rA").Keys("Q");
    testing::RunProgram(Host);
    EXPECT_EQ(DirectoryEntries(Dir.Path), (Names{"LOGO.ANS", "LOGO.ASC", "LOGO.AVT"}));
    EXPECT_EQ(Dir.Read("LOGO.ANS"), "old");
    EXPECT_EQ(Dir.Read("LOGO.ASC"), "Hi");
    EXPECT_EQ(Dir.Read("LOGO.AVT"), HiAvatar);
    EXPECT_EQ(testing::PageText(1).substr(0, 2), "Qi");  // the Q reached the editor
    EXPECT_TRUE(UseAnsiColors && UseAvatarColors);
}

TEST_F(SaveTest, NamesWithDirectories) {
    mkdir((Dir.Path + "/art").c_str(), 0755);
    TypeAndSave("Aart/pic\r");
    EXPECT_EQ(DirectoryEntries(Dir.Path + "/art"), Names{"PIC.ANS"});

    ScratchDirectory other;
    ScriptedHost host;
    mkdir((other.Path + "/Art").c_str(), 0755);
    host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("Aart\\pic\r");
    testing::RunProgram(host);
    EXPECT_EQ(DirectoryEntries(other.Path + "/Art"), Names{"PIC.ANS"});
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
        host.Key(12).Extended(Scan::AltS).Keys(c.Answers);
        testing::RunProgram(host);
        EXPECT_EQ(testing::ScreenText(24, 1, static_cast<int>(c.Text.size())), c.Text);
        EXPECT_EQ(testing::ScreenText(24, static_cast<int>(c.Text.size()) + 1, 79),
                  std::string(79 - c.Text.size(), ' '));
        for (int x = 1; x <= static_cast<int>(c.Text.size()); ++x) {
            bool key = std::find(c.KeyColumns.begin(), c.KeyColumns.end(), x) != c.KeyColumns.end();
            EXPECT_EQ(testing::ScreenAttr(x, 24) & 0x0F, key ? 11 : 14) << c.Text << " column " << x;
        }
        UseAnsiColors = UseAvatarColors = true;
    }
}

TEST_F(SaveTest, EmptyPageGivesAnEmptyFile) {
    Host.Extended(Scan::AltS).Keys("Aempty\r");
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
        host.Key(12).Extended(Scan::AltS).Keys(c.Answer);  // the run stops at the name
        testing::RunProgram(host);
        EXPECT_EQ(testing::ScreenText(24, 1, 11), "Filename : ") << c.Answer;
        EXPECT_EQ(testing::ScreenAttr(1, 24), c.Colour) << c.Answer;
        UseAnsiColors = UseAvatarColors = true;
    }
}

TEST_F(SaveTest, FailedSavesLeaveFilePageAndWarningAlone) {
    struct {
        const char* Name;
        const char* Answers;
        WriteFaultPlan Plan;
        const char* Row24;  // the failure with its reason
    } cases[] = {
        {"disk full", "Alogo\rO", {0, false, false}, "Not saved: LOGO.ANS (No space left on device)"},
        {"disk full part-way", "Vlogo\r", {3, false, false}, "Not saved: LOGO.AVT (No space left on device)"},
        {"close fails", "Ilogo\r", {-1, false, true}, "Not saved: LOGO.ASC (Input/output error)"},
        {"cannot create", "Anodir/logo\r", {}, "Not saved: nodir/LOGO.ANS (No such file or directory)"},
        {"all three, every one full",
         "Tlogo\rO",
         {0, false, false},
         "Not saved: LOGO.ASC LOGO.ANS LOGO.AVT (No space left on device)"},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        dir.Write("LOGO.ANS", "earlier drawing");
        WatchingHost host;
        // The outcome stays on row 24 until a key; Ctrl-L then does nothing more.
        host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys(c.Answers).Wait(500).Key(12);
        WriteFaults = c.Plan;
        testing::RunProgram(host);
        WriteFaults = WriteFaultPlan{};
        EXPECT_TRUE(host.ShowedOnRow24(c.Row24)) << c.Name;
        EXPECT_EQ(DirectoryEntries(dir.Path), Names{"LOGO.ANS"}) << c.Name;  // nothing new, no temporary file
        EXPECT_EQ(dir.Read("LOGO.ANS"), "earlier drawing") << c.Name;
        EXPECT_EQ(testing::PageText(1).substr(0, 2), "Hi") << c.Name;
        EXPECT_TRUE(ScreenChanged) << c.Name;  // quitting still warns
        EXPECT_GE(std::count(host.ToneLog.begin(), host.ToneLog.end(), "tone 600"), 1) << c.Name;
        EXPECT_EQ(testing::ScreenText(24, 1, 2), "  ") << c.Name;  // row 24 repainted from the page
        EXPECT_TRUE(UseAnsiColors && UseAvatarColors) << c.Name;
    }
}

TEST_F(SaveTest, AllThreeCountsAsSavedOnlyWhenEveryFileWas) {
    struct {
        const char* Name;
        const char* Existing;  // made a directory ("dir") or an earlier file ("file")
        const char* Answers;
        bool Saved;
        std::string Row24;
    } cases[] = {
        {"all written", "", "", true, "Saved: LOGO.ASC LOGO.ANS LOGO.AVT"},
        {"one answered Abort", "file", "A", true, "Saved: LOGO.ASC LOGO.AVT"},
        {"every one answered Abort", "all", "AAA", false, "Nothing was saved"},
        {"one could not be created", "dir", "", false,
         "Saved: LOGO.ASC LOGO.ANS  Not saved: LOGO.AVT (Is a directory)"},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        std::string existing = c.Existing;
        if (existing == "file") dir.Write("LOGO.ANS", "old");
        if (existing == "all")
            for (const char* name : {"LOGO.ASC", "LOGO.ANS", "LOGO.AVT"}) dir.Write(name, "old");
        if (existing == "dir") mkdir((dir.Path + "/LOGO.AVT").c_str(), 0755);
        ScriptedHost host;
        host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("Tlogo\r").Keys(c.Answers);
        testing::RunProgram(host);
        EXPECT_EQ(ScreenChanged, !c.Saved) << c.Name;
        EXPECT_EQ(testing::ScreenText(24, 1, static_cast<int>(c.Row24.size()) + 1), c.Row24 + " ") << c.Name;
        if (existing == "file") {
            EXPECT_EQ(dir.Read("LOGO.ANS"), "old");
        }
    }
}

TEST_F(SaveTest, TheOutcomeStaysUntilTheNextKeyWhichStillActs) {
    TypeAndSave("Alogo\r");
    EXPECT_EQ(testing::ScreenText(24, 1, 16), "Saved: LOGO.ANS ");
    EXPECT_EQ(testing::ScreenAttr(8, 24) & 0x0F, 11);  // the name in light cyan

    WatchingHost host;
    host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("Alogo\rO").Wait(500).Keys("Q");
    testing::RunProgram(host);
    EXPECT_TRUE(host.ShowedOnRow24("Saved: LOGO.ANS "));
    EXPECT_EQ(testing::PageText(1).substr(0, 2), "Qi");  // typed at the home position
    EXPECT_EQ(testing::ScreenText(24, 1, 20), std::string(20, ' '));
}

TEST_F(SaveTest, LongNamesInMessagesAreCutToTheRow) {
    std::string dir;
    for (const char* part : {"a1234567", "b1234567", "c1234567", "d1234567", "e1234567", "f1234567"}) {
        dir += dir.empty() ? part : std::string("/") + part;
        mkdir((Dir.Path + "/" + dir).c_str(), 0755);
    }
    std::string status = testing::ScreenText(25);
    TypeAndSave("T" + dir + "/logo\r");
    EXPECT_EQ(Dir.Read(dir + "/LOGO.ANS"), HiAnsi);
    EXPECT_EQ(testing::ScreenText(24, 1, 7 + 20), "Saved: " + dir.substr(0, 20));
    EXPECT_NE(testing::ScreenText(24, 79, 79), " ");  // the row is full ...
    EXPECT_EQ(testing::ScreenText(24, 80, 80), " ");  // ... and nothing spilled past it
    EXPECT_EQ(testing::ScreenText(25).find("LOGO"), std::string::npos);
}

TEST_F(SaveTest, TheEightCharactersAreTheNameNotItsDirectory) {
    for (const char* sub : {"menus", "a.b", "sub"}) mkdir((Dir.Path + "/" + sub).c_str(), 0755);
    struct {
        const char* Typed;
        const char* File;  // relative to the working directory
    } cases[] = {
        {"menus/logon", "menus/LOGON.ANS"},
        {"menus/abcdefghij", "menus/ABCDEFGH.ANS"},  // the ninth character of the name is refused
        {"menus/logo.txt", "menus/LOGO.ANS"},
        {"a.b/pic", "a.b/PIC.ANS"},  // a dot in the directory part is no extension
        {"sub/../x", "X.ANS"},
        {"menus\\m", "menus/M.ANS"},
    };
    for (const auto& c : cases) {
        ScriptedHost host;
        host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("A").Keys(c.Typed).Key(KeyChar::Enter);
        testing::RunProgram(host);
        EXPECT_EQ(Dir.Read(c.File), HiAnsi) << c.Typed;
        EXPECT_FALSE(ScreenChanged) << c.Typed;
    }
}

TEST_F(SaveTest, NamesThatWouldHideTheFileAreRefused) {
    mkdir((Dir.Path + "/sub").c_str(), 0755);
    for (const char* typed : {".hid", "sub/.x", "sub/..", "sub/"}) {
        testing::RecordingHost host;
        // The refusal stays on row 24 until the next key.
        host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("A").Keys(typed).Key(KeyChar::Enter);
        host.Wait(10).Extended(Scan::Right);
        testing::RunProgram(host);
        EXPECT_TRUE(DirectoryEntries(Dir.Path + "/sub").empty()) << typed;
        EXPECT_EQ(DirectoryEntries(Dir.Path), Names{"sub"}) << typed;
        EXPECT_TRUE(host.ShowedOnRow24("Error: ")) << typed;
        EXPECT_TRUE(host.ShowedOnRow24("nothing was saved!")) << typed;
        EXPECT_TRUE(ScreenChanged) << typed;
        EXPECT_TRUE(UseAnsiColors && UseAvatarColors) << typed;
        EXPECT_EQ(testing::ScreenText(24, 1, 2), "  ") << typed;
    }
}

// Names typed with the letters of the code page are UTF-8 on disk, and
// come back by name whatever their case.
TEST_F(SaveTest, AccentedNamesAreUtf8OnDisk) {
    struct {
        std::string Typed;  // CP437, as the keyboard gives it
        std::string File;   // UTF-8
    } cases[] = {
        {"caf\x82", "CAF\xC3\x89.ANS"},  // é saves as É
        {"\x81"
         "ber",
         "\xC3\x9C"
         "BER.ANS"},  // ü as Ü
        {"stra\xE1"
         "e",
         "STRA\xC3\x9F"
         "E.ANS"},  // ß has no capital
        {"\x84\x94\x86\x91\x87\xA4", "\xC3\x84\xC3\x96\xC3\x85\xC3\x86\xC3\x87\xC3\x91.ANS"},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        ScriptedHost host;
        host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("A").Keys(c.Typed).Key(KeyChar::Enter);
        testing::RunProgram(host);
        EXPECT_EQ(DirectoryEntries(dir.Path), Names{c.File}) << c.File;
    }
    // An existing lower-case café.ans is the file that É names.
    Dir.Write("caf\xC3\xA9.ans", "old");
    Host.Keys("Hi").Extended(Scan::AltS).Keys("Acaf\x82\rO");
    testing::RunProgram(Host);
    EXPECT_EQ(DirectoryEntries(Dir.Path), Names{"caf\xC3\xA9.ans"});
    EXPECT_EQ(Dir.Read("caf\xC3\xA9.ans"), HiAnsi);
    // F11 (0, 133) is no letter: it types nothing at the name.
    ScratchDirectory fkeys;
    ScriptedHost host;
    host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("Ax").Extended(133).Extended(134).Key(KeyChar::Enter);
    testing::RunProgram(host);
    EXPECT_EQ(DirectoryEntries(fkeys.Path), Names{"X.ANS"});
}

TEST_F(SaveTest, AccentedNameSavedAndLoadedBackByName) {
    testing::PickerSession s;
    s.Host.Keys("Hi")
        .Extended(Scan::AltS)
        .Keys(
            "Astra\xE1"
            "e\x81\r")
        .Key(12);
    s.Host.Extended(Scan::AltL)
        .Keys(
            "STRA\xE1"
            "E\x9A.ANS\r");
    s.Run();
    EXPECT_EQ(DirectoryEntries(Dir.Path), Names{"STRA\xC3\x9F"
                                                "E\xC3\x9C.ANS"});
    EXPECT_FALSE(s.Host.ShowedOnRow24("does not exist"));
    EXPECT_EQ(testing::PageText(1).substr(0, 2), "Hi");
    EXPECT_FALSE(ScreenChanged);
}

// The page was loaded from LOGO.ANS; someone changes that file; the save
// over it says so in its question.
TEST_F(SaveTest, TheQuestionSaysWhenTheLoadedFileChangedOnDisk) {
    const std::string changed = "File LOGO.ANS has changed since it was loaded! Abort or Overwrite :";
    const std::string plain = "File LOGO.ANS exist! Abort or Overwrite :";
    for (bool touch : {false, true}) {
        ScratchDirectory dir;
        dir.Write("LOGO.ANS", "drawn");
        testing::RecordingHost host;
        host.Key(12).Extended(Scan::AltL).Keys("logo.ans\r").Key(12);
        testing::RunProgram(host);
        if (touch) dir.Write("LOGO.ANS", "someone else's drawing");
        // The keys are the same: O overwrites. The next save over it is an
        // ordinary one: the file is the one the page was saved to.
        host.Extended(Scan::AltS).Keys("Alogo\rO").Wait(500).Key(12);
        host.Extended(Scan::AltS).Keys("Alogo\r");
        ContinueEditing();
        EXPECT_EQ(host.ShowedOnRow24(changed), touch);
        EXPECT_EQ(testing::ScreenText(24, 1, static_cast<int>(plain.size())), plain) << touch;
        EXPECT_NE(dir.Read("LOGO.ANS").find("drawn"), std::string::npos);  // the page, saved over it
        UseAnsiColors = UseAvatarColors = true;
    }
}

// A signal that ends the program during the pause after "File saved...":
// the page is in its file by then, so nothing is to be rescued.
TEST_F(SaveTest, APageInItsFileIsNotRescuedAgain) {
    struct RescuingHost : ScriptedHost {
        std::string Rescued = "<not asked>";
        void Sleep(int ms) override {
            if (testing::ScreenText(24, 1, 13) == "File saved...") Rescued = RescueUnsavedPage();
            ScriptedHost::Sleep(ms);
        }
    } host;
    host.Key(12).Keys("Hi").Extended(Scan::AltS).Keys("Alogo\r");
    testing::RunProgram(host);
    EXPECT_EQ(host.Rescued, "");
    EXPECT_EQ(DirectoryEntries(Dir.Path), Names{"LOGO.ANS"});
}

}  // namespace
}  // namespace ruzoruda
