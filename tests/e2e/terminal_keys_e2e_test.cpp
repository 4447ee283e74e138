// The key decoder in the real program behind a real (emulated) terminal:
// Alt as an Esc prefix on function and cursor keys, pasted text, and line
// noise, none of which may end the program or harm the page.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "e2e/editor_in_terminal.h"
#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

struct TerminalKeys : EditorInTerminal {};

TEST_F(TerminalKeys, EscPrefixedFunctionAndCursorKeysAreAltKeys) {
    VirtualTerminal& t = Session.Term;
    Session.Send("ab");
    ASSERT_TRUE(Session.WaitForText(1, "ab")) << t.Dump();
    // PuTTY's and rxvt's Alt-F3: character set 3, not Esc and a quit answer.
    Session.Send("\x1b\x1b[13~");
    ASSERT_TRUE(Session.WaitForText(25, "Set:3")) << t.Dump();
    // The Alt cursor pad and Alt-Esc do nothing to the page.
    Session.Send("\x1b\x1b[A\x1b\x1b[D\x1b\x1b[1~\x1b\x1b[3~\x1b\x1b");
    Session.Pump(200);
    EXPECT_FALSE(Session.Exited);
    EXPECT_EQ(t.RowText(1), "ab");
    EXPECT_TRUE(t.RowText(24).empty()) << "a question was asked: " << t.RowText(24);
    Session.Send("c");
    ASSERT_TRUE(Session.WaitForText(1, "abc")) << t.Dump();
}

TEST_F(TerminalKeys, PasteWithEscJInsideIsTextNotTheShell) {
    VirtualTerminal& t = Session.Term;
    Session.Send("\x1b[200~ab\x1bjcd\x1b[201~");
    ASSERT_TRUE(Session.WaitForText(1, "abcd")) << t.Dump();
    Session.Pump(200);
    EXPECT_FALSE(Session.Exited);
    EXPECT_TRUE(t.AltScreen) << "the shell was started";
    EXPECT_EQ(t.RowText(1), "abcd");
    EXPECT_FALSE(t.RowText(25).empty()) << "the status line is gone";
    EXPECT_TRUE(CursorAt(1, 5));
}

TEST_F(TerminalKeys, PastedBoxLandsRowUnderRow) {
    VirtualTerminal& t = Session.Term;
    // A box in UTF-8 with the line ends a terminal may send: CR LF, then LF.
    Session.Send(
        "\x1b[200~\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n\xe2\x95\x91 \xe2\x95\x91\n"
        "\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x9d\x1b[201~");
    ASSERT_TRUE(Session.WaitForText(3, "\xe2\x95\x9a")) << t.Dump();
    ASSERT_TRUE(CursorAt(3, 4)) << t.Dump();
    EXPECT_EQ(t.RowText(1), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97");
    EXPECT_EQ(t.RowText(2), "\xe2\x95\x91 \xe2\x95\x91");
    EXPECT_EQ(t.RowText(3), "\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x9d");
}

TEST_F(TerminalKeys, EndlessSequenceIsNotTyped) {
    VirtualTerminal& t = Session.Term;
    std::string noise = "\x1b[";
    while (noise.size() < 10000) noise += "1;";
    Session.Send(noise);
    Session.Pump(200);  // the line goes quiet: the sequence is over
    Session.Send("ok");
    ASSERT_TRUE(Session.WaitForText(1, "ok")) << t.Dump();
    EXPECT_EQ(t.RowText(1), "ok");
    EXPECT_TRUE(CursorAt(1, 3));
}

// Under a terminal whose erase character is ^H while terminfo says DEL
// (PuTTY's setting, some serial lines), ^H is Backspace still: it deletes
// left of the cursor, not at it.
TEST(TerminalKeysErase, TheTerminalsEraseCharacterIsBackspace) {
    ruzoruda::testing::ScratchDirectory dir;
    TerminalSession session;
    session.BeforeExec = [] {
        struct termios modes;
        if (tcgetattr(STDIN_FILENO, &modes) == 0) {
            modes.c_cc[VERASE] = 8;
            tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        }
    };
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    session.Send("abc\x1b[D\x1b[D");
    ASSERT_TRUE(session.WaitFor([&] { return session.Term.CursorColumn() == 2; })) << session.Term.Dump();
    session.Send("\x08");
    EXPECT_TRUE(session.WaitFor([&] { return session.Term.RowText(1) != "abc"; })) << session.Term.Dump();
    EXPECT_EQ(session.Term.RowText(1), "bc") << "deleted at the cursor, not left of it";
}

// Over SSH one Alt key's Esc and letter can arrive apart: 40 ms between them
// is still Alt-L, not the Esc key (whose question the letter would answer).
TEST(TerminalKeysErase, OverSshASlowAltKeyIsStillOneKey) {
    ruzoruda::testing::ScratchDirectory dir;
    TerminalSession session;
    session.BeforeExec = [] {
        setenv("SSH_TTY", "/dev/pts/0", 1);
        unsetenv("ESCDELAY");
    };
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    session.Send("\x1b");
    session.Pump(40);
    session.Send("l");
    EXPECT_TRUE(session.WaitForText(24, "Filename")) << session.Term.Dump();
    EXPECT_FALSE(session.Exited);
}

}  // namespace
}  // namespace ruzoruda::e2e
