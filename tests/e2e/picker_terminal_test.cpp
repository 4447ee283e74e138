// Alt-L in a real (emulated) terminal: the picker driven by keys as the
// terminal sends them and by the terminal's own mouse reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "e2e/editor_in_terminal.h"
#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

using ruzoruda::testing::ScratchDirectory;

struct PickerInTerminal : ::testing::Test {
    ScratchDirectory Dir;
    TerminalSession Session;

    void SetUp() override {
        Dir.Write("ALPHA.ANS", "alpha");
        Dir.Write("BRAVO.ANS", "\x1b[1;33mbravo");
        ASSERT_EQ(mkdir((Dir.Path + "/SUB").c_str(), 0755), 0);
        Dir.Write("SUB/CHARLIE.ANS", "charlie");
        ASSERT_TRUE(Session.Start());
        ASSERT_TRUE(Session.ReachWelcome()) << Session.Term.Dump();
        Session.Send("\x1bl\r");  // Alt-L, then Enter on the empty name
        ASSERT_TRUE(Session.WaitForText(25, "Select the file to load")) << Session.Term.Dump();
        ASSERT_TRUE(Session.WaitForText(2, "..")) << Session.Term.Dump();
    }

    // The entry cell from column x of row 2 is drawn black on cyan.
    bool Highlighted(int x) { return Session.Term.Cell(2, x + 1).Bg == 0x00AAAA; }

    bool Loaded(const char* text) {
        return Session.WaitFor([&] { return Session.Term.RowText(1).rfind(text, 0) == 0; }, 5000);
    }
};

TEST_F(PickerInTerminal, KeysWalkIntoASubdirectoryAndLoadAFile) {
    // "..", "SUB", "ALPHA.ANS", "BRAVO.ANS": directories first.
    EXPECT_NE(Session.Term.RowText(2).find("SUB"), std::string::npos) << Session.Term.Dump();
    Session.Send("\x1b[C\r");  // Right to SUB, Enter
    ASSERT_TRUE(Session.WaitForText(2, "CHARLIE.ANS")) << Session.Term.Dump();
    EXPECT_NE(Session.Term.RowText(1).find("/SUB/*.*"), std::string::npos) << Session.Term.RowText(1);
    Session.Send("\x1b[4~\r");  // End (VT220 form) to the last entry of the row, Enter
    EXPECT_TRUE(Loaded("charlie")) << Session.Term.Dump();
}

TEST_F(PickerInTerminal, EscapePutsTheScreenBack) {
    Session.Send("\x1b");
    EXPECT_TRUE(Session.WaitFor([&] { return Session.Term.RowText(2).empty(); })) << Session.Term.Dump();
    EXPECT_EQ(Session.Term.RowText(25).find("Select the file"), std::string::npos);
}

// The emulator's own mouse reports (SGR, with every motion): the pointer
// highlights the entry under it, and a click chooses that entry.
TEST_F(PickerInTerminal, ThePointerHighlightsAndAClickChoosesTheEntryClicked) {
    // "..", "SUB", "ALPHA.ANS", "BRAVO.ANS" in the cells from columns 2, 16,
    // 30 and 44 of row 2.
    ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.MouseMode != 0; })) << "no mouse in the file list";
    Session.Term.MouseTo(2, 48);
    EXPECT_TRUE(Session.WaitFor([&] {
        return Highlighted(44) && Session.Term.RowText(24).find("BRAVO.ANS") != std::string::npos;
    })) << Session.Term.Dump();
    Session.Term.MouseTo(2, 35);
    EXPECT_TRUE(Session.WaitFor([&] { return Highlighted(30) && !Highlighted(44); })) << Session.Term.Dump();
    Session.Term.MouseButton(1, true);
    Session.Term.MouseButton(1, false);
    EXPECT_TRUE(Loaded("alpha")) << Session.Term.Dump();
}

// A button held on ".." climbs nothing while it is held and one directory
// when it is let go.
TEST_F(PickerInTerminal, AHeldButtonClimbsOneDirectoryWhenLetGo) {
    ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.MouseMode != 0; }));
    std::string here = Session.Term.RowText(1);
    Session.Term.MouseTo(2, 4);
    Session.Term.MouseButton(1, true);
    Session.Pump(1500);
    EXPECT_EQ(Session.Term.RowText(1), here) << "the picker acted on a held button";
    Session.Term.MouseButton(1, false);
    std::string parent = Dir.Path.substr(0, Dir.Path.rfind('/') + 1) + "*.*";
    EXPECT_TRUE(Session.WaitFor([&] { return Session.Term.RowText(1).find(parent) != std::string::npos; }))
        << Session.Term.Dump();
    Session.Pump(1000);
    EXPECT_NE(Session.Term.RowText(1).find(parent), std::string::npos) << "more than one directory up";
}

TEST_F(PickerInTerminal, TheRightButtonCancels) {
    // A click as the reports stand, sent in one go.
    Session.Send("\x1b[<2;40;13M\x1b[<2;40;13m");
    EXPECT_TRUE(Session.WaitFor([&] { return Session.Term.RowText(25).find("Select the file") == std::string::npos; }))
        << Session.Term.Dump();
    EXPECT_TRUE(Session.Term.RowText(1).empty());
}

// The same through tmux, which turns the emulator's reports into the
// program's own: the emulator runs tmux, tmux runs ruzoruda.
struct PickerInTmux : ::testing::Test {
    ScratchDirectory Dir;
    TerminalSession Session;
    std::string Socket;

    void SetUp() override {
        if (access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed (make test installs it)";
        ASSERT_EQ(mkdir((Dir.Path + "/SUB").c_str(), 0755), 0);
        for (const char* name : {"ALPHA.ANS", "BRAVO.ANS", "CHARLIE.ANS"}) Dir.Write(std::string("SUB/") + name, name);
        ASSERT_EQ(chdir((Dir.Path + "/SUB").c_str()), 0);
        ASSERT_TRUE(StartInTmux(Session, Dir, Socket));
        ASSERT_TRUE(Session.WaitFor([&] { return !Session.Term.RowText(3).empty(); })) << Session.Term.Dump();
        Session.Send("x");  // past the title screen
        Session.Pump(300);
        Session.Send("\x1bl\r");
        ASSERT_TRUE(Session.WaitForText(2, "ALPHA.ANS")) << Session.Term.Dump();
        ASSERT_TRUE(Session.WaitFor([&] { return Session.Term.MouseMode != 0; })) << "tmux asked for no mouse";
    }
    void TearDown() override { StopTmux(Socket); }
};

TEST_F(PickerInTmux, AClickChoosesTheEntryClickedOnceAndAHeldButtonNothing) {
    // "..", "ALPHA.ANS", "BRAVO.ANS", "CHARLIE.ANS" from columns 2, 16, 30
    // and 44 of row 2. Held on "..", nothing happens until it is let go.
    std::string here = Session.Term.RowText(1);
    Session.Term.MouseTo(2, 4);
    Session.Term.MouseButton(1, true);
    Session.Pump(1200);
    EXPECT_EQ(Session.Term.RowText(1), here) << "the picker acted on a held button";
    Session.Term.MouseTo(2, 34);  // let go elsewhere: no click
    Session.Term.MouseButton(1, false);
    Session.Pump(500);
    EXPECT_EQ(Session.Term.RowText(1), here);
    Session.Term.MouseTo(2, 35);
    Session.Term.MouseButton(1, true);
    Session.Term.MouseButton(1, false);
    EXPECT_TRUE(Session.WaitFor([&] { return Session.Term.RowText(1).rfind("BRAVO.ANS", 0) == 0; }))
        << Session.Term.Dump();
}

}  // namespace
}  // namespace ruzoruda::e2e
