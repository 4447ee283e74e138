// Alt-L in a real (emulated) terminal: the picker driven by keys as the
// terminal sends them and by the terminal's own mouse reports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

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

TEST_F(PickerInTerminal, MouseMovesTheHighlightAndTheLeftButtonChooses) {
    // A report where the pointer is, then one five columns further right:
    // more than the picker's threshold of three, so the highlight steps
    // right, from ".." to "SUB"; down a row is not there (4 entries), so the
    // next steps go right again to ALPHA.ANS.
    Session.Send("\x1b[<35;40;13M");
    Session.Pump(150);
    Session.Send("\x1b[<35;45;13M");
    Session.Pump(150);
    Session.Send("\x1b[<35;50;13M");
    Session.Pump(150);
    // A quick click: press and release in one go.
    Session.Send("\x1b[<0;50;13M\x1b[<0;50;13m");
    EXPECT_TRUE(Loaded("alpha")) << Session.Term.Dump();
}

TEST_F(PickerInTerminal, TheRightButtonCancels) {
    Session.Send("\x1b[<2;40;13M\x1b[<2;40;13m");
    EXPECT_TRUE(Session.WaitFor([&] { return Session.Term.RowText(25).find("Select the file") == std::string::npos; }))
        << Session.Term.Dump();
    EXPECT_TRUE(Session.Term.RowText(1).empty());
}

}  // namespace
}  // namespace ruzoruda::e2e
