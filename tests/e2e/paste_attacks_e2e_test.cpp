// Pasted text that carries a paste end marker of its own, as a terminal that
// does not filter pastes passes it on: whatever follows the marker in the
// paste must stay text. Nothing may run, no file may be written or created,
// the editor must keep running with its page.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/editor_in_terminal.h"
#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

using ruzoruda::testing::DirectoryEntries;

// The shell a successful attack would reach is a plain sh, so that its
// commands would run and be seen.
struct PasteAttacks : EditorInTerminal {
    void SetUp() override {
        Session.BeforeExec = [] {
            setenv("COMSPEC", "/bin/sh", 1);
            unsetenv("ESCDELAY");
        };
        EditorInTerminal::SetUp();
    }

    // The paste as the terminal sends it: the markers around the text.
    void Paste(const std::string& text) { Session.Send("\x1b[200~" + text + "\x1b[201~"); }

    // Long enough for the burst to be over and anything it started to run.
    void Settle() { Session.Pump(1200); }

    // The editor still runs its page, and takes commands typed by hand.
    void ExpectEditorAlive() {
        VirtualTerminal& t = Session.Term;
        EXPECT_FALSE(Session.Exited) << "the editor ended";
        EXPECT_TRUE(t.AltScreen) << "the terminal was handed to another program";
        EXPECT_NE(t.RowText(25).find("Set:"), std::string::npos) << t.Dump();
    }
};

struct Attack {
    const char* Name;
    std::string Text;  // pasted, between the markers
};

const std::string Cr40(40, '\r');

// The shell: Alt-J from the paste, and the rest of the paste typed into it.
TEST_F(PasteAttacks, NothingRunsFromAPaste) {
    const Attack attacks[] = {
        {"esc j", "hi\x1b[201~\x1bj" + Cr40 + "echo PWNED > pwned.txt\rexit\r"},
        {"alt-j as CSI u", "hi\x1b[201~\x1b[106;3u" + Cr40 + "echo PWNED > pwned.txt\rexit\r"},
        {"a new paste start in between",
         "hi\x1b[201~\x1b[200~\x1b[201~\x1bj" + Cr40 + "echo PWNED > pwned.txt\rexit\r"},
        {"behind a string control", "hi\x1b]0;x\x07\x1b[201~\x1bP\x1b[201~\x1b\\\x1bj\recho PWNED > pwned.txt\rexit\r"},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.Name);
        Paste(a.Text);
        Settle();
        EXPECT_FALSE(Dir.Exists("pwned.txt")) << "the paste ran a command";
        ExpectEditorAlive();
        if (HasFailure()) return;
    }
    // Text it is, typed as the paste had it.
    EXPECT_EQ(Session.Term.RowText(1).substr(0, 2), "hi");
}

// The end marker and Alt-J in one write, the rest a moment later: the same
// burst for the terminal, two reads for the editor.
TEST_F(PasteAttacks, TheBurstSplitOverReadsIsStillThePaste) {
    Session.Send("\x1b[200~hi\x1b[201~\x1bj");
    Session.Pump(20);
    Session.Send(Cr40 + "echo PWNED > pwned.txt\rexit\r\x1b[201~");
    Settle();
    EXPECT_FALSE(Dir.Exists("pwned.txt"));
    ExpectEditorAlive();
}

// A save over a file: Alt-S, the ANSI format, the name, Overwrite.
TEST_F(PasteAttacks, NoFileIsWrittenFromAPaste) {
    Dir.Write("VICTIM.ANS", "the artist's own");
    const Attack attacks[] = {
        {"overwrite", "x\x1b[201~\x1bsaVICTIM\ro"},
        {"a new name", "x\x1b[201~\x1bsaNEWFILE\r"},
        {"all three", "x\x1b[201~\x1bstVICTIM\ro"},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.Name);
        Paste(a.Text);
        Settle();
        ExpectEditorAlive();
    }
    EXPECT_EQ(Dir.Read("VICTIM.ANS"), "the artist's own");
    EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"VICTIM.ANS"});
}

// Quitting a changed page, and clearing it.
TEST_F(PasteAttacks, APasteNeitherQuitsNorClears) {
    VirtualTerminal& t = Session.Term;
    Session.Send("art");
    ASSERT_TRUE(Session.WaitForText(1, "art")) << t.Dump();
    const Attack attacks[] = {
        {"alt-x y", "\x1b[201~\x1bxy"},
        {"esc y",
         "\x1b[201~\x1b"
         "y"},
        {"alt-c y",
         "\x1b[201~\x1b"
         "cy"},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.Name);
        Paste(a.Text);
        Settle();
        ExpectEditorAlive();
        EXPECT_EQ(t.RowText(1).substr(0, 3), "art") << t.Dump();
    }
    // Typed by hand once the line is quiet, the command is the user's.
    Session.Send("\x1bx");
    EXPECT_TRUE(Session.WaitForText(24, "Screen has been changed")) << t.Dump();
    Session.Send("n");
    Session.Pump(200);
    EXPECT_FALSE(Session.Exited);
}

// Keys typed ahead of the shell are the editor's, never the shell's: those
// the editor has read and those still waiting in the terminal (more than one
// read holds). The "shell" here takes whatever waits in the terminal.
TEST(PasteAttacksShell, KeysTypedAheadNeverReachTheShell) {
    ruzoruda::testing::ScratchDirectory dir;
    dir.Write("grab.sh",
              "#!/bin/sh\n"
              "stty raw -echo\n"
              "sleep 0.3\n"
              "dd of=got.txt iflag=nonblock 2>/dev/null\n"
              "stty sane\n");
    const std::string grab = dir.Path + "/grab.sh";
    ASSERT_EQ(chmod(grab.c_str(), 0755), 0);
    TerminalSession session;
    session.BeforeExec = [grab] { setenv("COMSPEC", grab.c_str(), 1); };
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    // Stopped, the editor reads nothing: all of it is waiting when Alt-J
    // is read, and more than one read holds stays in the terminal.
    session.Signal(SIGSTOP);
    session.Send("\x1bj" + std::string(6000, '\n') + "echo PWNED > pwned.txt\n");
    session.Signal(SIGCONT);
    ASSERT_TRUE(session.WaitFor([&] { return dir.Exists("got.txt"); })) << "the shell did not run";
    session.Pump(300);
    const std::string got = dir.Read("got.txt");
    EXPECT_TRUE(got.empty()) << got.size() << " bytes typed ahead reached the shell";
    EXPECT_FALSE(session.Exited);
    EXPECT_TRUE(session.Term.AltScreen) << "the editor did not come back";
}

}  // namespace
}  // namespace ruzoruda::e2e
