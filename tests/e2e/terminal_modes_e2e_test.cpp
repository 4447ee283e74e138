// The terminal's modes around a session of the real program: switched on
// while it runs, put back on every way out (signals, a child program, an
// out-of-memory end), and what the program makes of the terminal it finds
// (its character set, its colours, its Esc wait).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

using ruzoruda::testing::ScratchDirectory;

const char Welcome[] = "Press Alt-H for Available Commands.";

// True when the last `on` in out is followed by an `off`.
bool SwitchedOffAfter(const std::string& out, const std::string& on, const std::string& off) {
    size_t last_on = out.rfind(on);
    size_t last_off = out.rfind(off);
    return last_on != std::string::npos && last_off != std::string::npos && last_off > last_on;
}

// The modes every session switches on, and how each is switched off.
struct ModeSwitch {
    const char* Name;
    const char* On;
    const char* Off;
};
constexpr ModeSwitch SessionModes[] = {
    {"Alt as Esc (saved, set, restored)", "\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},
    {"bracketed paste", "\x1b[?2004h", "\x1b[?2004l"},
    {"window title pushed, popped", "\x1b[22;2t", "\x1b[23;2t"},
};

void ExpectModesGivenBack(const TerminalSession& session) {
    for (const ModeSwitch& mode : SessionModes)
        EXPECT_TRUE(SwitchedOffAfter(session.Output, mode.On, mode.Off)) << mode.Name << " left on";
    EXPECT_FALSE(session.Term.AltScreen) << "still on the alternate screen";
    EXPECT_TRUE(session.Term.CursorVisible) << "cursor left hidden";
    EXPECT_EQ(session.Term.MouseMode, 0) << "mouse reporting left on";
}

bool Running(TerminalSession& session) {
    session.Pump(50);
    return !session.Exited;
}

TEST(TerminalModes, OnWhileRunningMouseWhileEditingAndInTheFileList) {
    ScratchDirectory dir;
    dir.Write("ALPHA.ANS", "alpha");
    TerminalSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    for (const ModeSwitch& mode : SessionModes)
        EXPECT_NE(session.Output.find(mode.On), std::string::npos) << mode.Name << " not switched on";
    EXPECT_EQ(session.Term.Title, "RUZORUDA");
    EXPECT_NE(session.Term.MouseMode, 0) << "no mouse while drawing";

    session.Send("\x1bl\r");  // Alt-L, Enter on the empty name: the file list
    ASSERT_TRUE(session.WaitForText(2, "ALPHA.ANS")) << session.Term.Dump();
    EXPECT_TRUE(session.WaitFor([&] { return session.Term.MouseMode != 0; })) << "no mouse in the file list";
    session.Send("\x1b");
    ASSERT_TRUE(session.WaitFor([&] { return session.Term.RowText(2).find("ALPHA.ANS") == std::string::npos; }))
        << session.Term.Dump();
    EXPECT_TRUE(session.WaitFor([&] { return session.Term.MouseMode != 0; })) << "no mouse back on the page";

    // A file loaded names the window.
    session.Send("\x1bl");
    ASSERT_TRUE(session.WaitForText(24, "Filename :")) << session.Term.Dump();
    session.Send("ALPHA.ANS\r");
    ASSERT_TRUE(session.WaitForText(1, "alpha")) << session.Term.Dump();
    EXPECT_TRUE(session.WaitFor([&] { return session.Term.Title == "RUZORUDA - ALPHA.ANS"; })) << session.Term.Title;

    session.Send("\x1b");
    ASSERT_TRUE(session.WaitForText(24, "Quit ?")) << session.Term.Dump();
    session.Send("y");
    int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ExpectModesGivenBack(session);
}

TEST(TerminalModes, NoMouseKeepsTheTerminalsOwnSelection) {
    for (bool by_option : {true, false}) {
        SCOPED_TRACE(by_option ? "--no-mouse" : "RUZORUDA_MOUSE=off");
        ScratchDirectory dir;
        dir.Write("ALPHA.ANS", "alpha");
        TerminalSession session;
        if (by_option)
            session.Arguments = {"--no-mouse"};
        else
            session.BeforeExec = [] { setenv("RUZORUDA_MOUSE", "off", 1); };
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
        session.Send("\x1bl\r");
        ASSERT_TRUE(session.WaitForText(2, "ALPHA.ANS")) << session.Term.Dump();
        session.Send("\x1b");
        ASSERT_TRUE(session.WaitFor([&] { return session.Term.RowText(2).find("ALPHA.ANS") == std::string::npos; }));
        session.Send("\x1bx");
        ASSERT_TRUE(session.WaitForText(24, "Quit ?")) << session.Term.Dump();
        session.Send("y");
        EXPECT_TRUE(WIFEXITED(session.WaitForExit()));
        EXPECT_EQ(session.Output.find("\x1b[?1000h"), std::string::npos) << "mouse reporting switched on";
    }
}

// The first three characters of the page the rescue file loads as, read
// back through the converter, which plays a file exactly as Alt-L does.
std::string RescuedFirstRow(const std::string& path) {
    const char* bin = std::getenv("RUZORUDA_BIN");
    std::string command = std::string(bin ? bin : ".") + "/ruzoruda-convert --to json '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "<no converter>";
    std::string json;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) json.append(buffer, n);
    pclose(pipe);
    size_t start = json.find("[[");
    if (start == std::string::npos) start = json.find('[', json.find('[') + 1);
    std::string row;
    int value = 0;
    bool in_number = false;
    for (size_t i = start + 1; i < json.size() && row.size() < 3; ++i) {
        if (json[i] >= '0' && json[i] <= '9') {
            value = value * 10 + (json[i] - '0');
            in_number = true;
        } else if (in_number) {
            row += static_cast<char>(value);
            value = 0;
            in_number = false;
        }
    }
    return row;
}

TEST(TerminalModes, EveryEndingSignalGivesTheTerminalBackAndRescues) {
    // The fault signals too, when sent by kill(2): someone asks the program to end.
    const int signals[] = {SIGHUP,  SIGQUIT, SIGINT,       SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                           SIGTRAP, SIGSYS,  SIGRTMIN + 2, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
    for (int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDirectory dir;
        TerminalSession session;
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
        session.Send("xyz");
        ASSERT_TRUE(session.WaitForText(1, "xyz"));
        session.Signal(sig);
        int status = session.WaitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        ASSERT_TRUE(dir.Exists("RUZORUDA.RESCUE.ANS"));
        EXPECT_EQ(RescuedFirstRow(dir.Path + "/RUZORUDA.RESCUE.ANS"), "xyz");
        // A hang-up with the terminal still there puts it back too.
        ExpectModesGivenBack(session);
    }
}

bool NoSaveLeftovers(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool clean = true;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name).find("ruzoruda-save") != std::string::npos) clean = false;
    closedir(d);
    return clean;
}

TEST(TerminalModes, FileSizeLimitAndBrokenPipeAreErrorsNotDeaths) {
    ScratchDirectory dir;
    TerminalSession session;
    session.BeforeExec = [] {
        struct rlimit limit = {16, 16};  // bytes
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    session.Send("abcdefghijklmnopqrstuvwxyz");
    ASSERT_TRUE(session.WaitForText(1, "abcdefghijklmnopqrstuvwxyz"));
    session.Send("\x1bs");  // Alt-S
    ASSERT_TRUE(session.WaitForText(24, "Save format?")) << session.Term.Dump();
    session.Send("a");
    ASSERT_TRUE(session.WaitForText(24, "Filename :")) << session.Term.Dump();
    session.Send("BIG\r");
    EXPECT_TRUE(session.WaitForText(24, "nothing was saved")) << session.Term.Dump();
    EXPECT_TRUE(Running(session)) << "ended by SIGXFSZ";
    EXPECT_FALSE(dir.Exists("BIG.ANS"));
    EXPECT_TRUE(NoSaveLeftovers(dir.Path)) << "temporary file left behind";

    session.Signal(SIGPIPE);
    EXPECT_TRUE(Running(session)) << "ended by SIGPIPE";
    session.Signal(SIGTERM);
    int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    // The rescue meets the same limit, and says so.
    EXPECT_NE(session.Output.find("could not be rescued (" + dir.Path + ": File too large)"), std::string::npos)
        << session.Output.substr(session.Output.size() > 400 ? session.Output.size() - 400 : 0);
}

// A script of the test's own as the program Alt-J runs (COMSPEC).
void UseShellScript(const ScratchDirectory& dir, TerminalSession& session, const std::string& script) {
    dir.Write("test-shell", script);
    std::string shell = dir.Path + "/test-shell";
    chmod(shell.c_str(), 0755);
    session.BeforeExec = [shell] { setenv("COMSPEC", shell.c_str(), 1); };
}

// A service manager's SIGTERM (or a hang-up) while the Alt-J shell runs:
// the page is rescued at once, the signal passed on to the shell, and the
// program ends as for it when the shell is gone.
TEST(TerminalModes, AnEndingSignalDuringTheShellRescuesAtOnce) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDirectory dir;
        // A shell that outlives the signal (as an interactive one does
        // SIGTERM) until the test lets it go.
        TerminalSession session;
        UseShellScript(dir, session,
                       "#!/bin/sh\ntrap 'echo PASSED-ON' TERM HUP\nprintf 'CHILD-UP\\n'\n"
                       "while [ ! -e GO ]; do sleep 0.02; done\n");
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
        session.Send("xyz");
        ASSERT_TRUE(session.WaitForText(1, "xyz"));
        session.Send("\x1bj");  // Alt-J
        ASSERT_TRUE(session.WaitFor([&] { return session.Output.find("CHILD-UP") != std::string::npos; }))
            << session.Term.Dump();
        session.Signal(sig);
        EXPECT_TRUE(session.WaitFor([&] { return dir.Exists("RUZORUDA.RESCUE.ANS"); }, 1000))
            << "no rescue while the shell runs";
        EXPECT_TRUE(session.WaitFor([&] { return session.Output.find("PASSED-ON") != std::string::npos; }, 1000));
        EXPECT_TRUE(Running(session)) << "ended before the shell did";
        dir.Write("GO", "");
        int status = session.WaitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_EQ(RescuedFirstRow(dir.Path + "/RUZORUDA.RESCUE.ANS"), "xyz");
        EXPECT_FALSE(dir.Exists("RUZORUDA.RESCUE.1.ANS")) << "rescued twice";
    }
}

TEST(TerminalModes, KeysTypedWhileTooSmallActAsSoonAsThereIsRoom) {
    ScratchDirectory dir;
    TerminalSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    session.Send("\x1bl");  // a prompt that waits for one key after another
    ASSERT_TRUE(session.WaitForText(24, "Filename :")) << session.Term.Dump();
    session.Resize(20, 70);
    ASSERT_TRUE(session.WaitForText(1, "enlarge")) << session.Term.Dump();
    session.Send("AB");
    session.Pump(200);
    session.Resize(25, 80);
    EXPECT_TRUE(session.WaitForText(24, "Filename : AB", 3000)) << "keys waited for another key:\n"
                                                                << session.Term.Dump();
}

TEST(TerminalModes, ChildProgramLeavesTheTerminalRawYetStartUpModesComeBack) {
    ScratchDirectory dir;
    TerminalSession session;
    UseShellScript(dir, session, "#!/bin/sh\nstty raw -echo\nprintf 'CHILD-RAN'\n");
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();

    session.Send("\x1bj");  // Alt-J
    ASSERT_TRUE(session.WaitFor([&] { return session.Output.find("CHILD-RAN") != std::string::npos; }))
        << session.Term.Dump();
    ASSERT_TRUE(session.WaitFor([&] {
        return session.Term.AltScreen && session.Term.RowText(25).find("Set:1") != std::string::npos;
    })) << "editor not back: "
        << session.Term.Dump();
    // While the child had the terminal, the session's modes were off.
    std::string until_child = session.Output.substr(0, session.Output.find("CHILD-RAN"));
    for (const ModeSwitch& mode : SessionModes)
        EXPECT_TRUE(SwitchedOffAfter(until_child, mode.On, mode.Off)) << mode.Name << " on in the child";
    EXPECT_NE(session.Output.rfind("\x1b[?2004h"), until_child.rfind("\x1b[?2004h")) << "not on again after";

    session.Send("\x1b");
    ASSERT_TRUE(session.WaitForText(24, "Quit ?")) << session.Term.Dump();
    session.Send("y");
    ASSERT_TRUE(WIFEXITED(session.WaitForExit()));
    struct termios after;
    ASSERT_EQ(tcgetattr(session.Master, &after), 0);
    // The pseudo-terminal started in the usual cooked mode.
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG})
        << "the child's raw mode was kept";
    EXPECT_TRUE(after.c_oflag & OPOST);
}

TEST(TerminalModes, AnEndingSignalEndsALoadThatWaitsForData) {
    // A FIFO with a writer that never writes is refused without waiting; a
    // regular file that reads like a device with nothing to give (the stall
    // probe's STALL.ANS, as /proc/kmsg or a stalled network file) waits in
    // the reads of the load, each of which must give way to the signal.
    struct Case {
        const char* Binary;
        bool Fifo;
        int Signal;
    } cases[] = {
        {"ruzoruda", true, SIGTERM},
        {"ruzoruda-stall-probe", false, SIGTERM},
        {"ruzoruda-stall-probe", false, SIGHUP},
        {"ruzoruda-stall-probe", false, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Binary) + " signal " + std::to_string(c.Signal));
        ScratchDirectory dir;
        std::string path = dir.Path + "/STALL.ANS";
        int writer = -1;
        if (c.Fifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
            ASSERT_GE(writer, 0);
        } else {
            // Long enough for the SAUCE record's read at the end as well.
            dir.Write("STALL.ANS", std::string(300, 'x'));
        }
        TerminalSession session;
        session.Binary = c.Binary;
        ASSERT_TRUE(session.Start()) << c.Binary << " not built";
        ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
        session.Send("xyz");
        ASSERT_TRUE(session.WaitForText(1, "xyz")) << session.Term.Dump();
        session.Send("\x1bl");
        ASSERT_TRUE(session.WaitForText(24, "Filename :")) << session.Term.Dump();
        session.Send("STALL.ANS\r");
        session.Pump(300);
        if (!c.Fifo) {
            // A signal that does not end the program only interrupts the read.
            session.Signal(SIGWINCH);
            EXPECT_TRUE(Running(session) && Running(session)) << "a resize ended the program";
        }
        session.Signal(c.Signal);
        int status = session.WaitForExit(3000);
        if (writer >= 0) close(writer);
        ASSERT_TRUE(WIFEXITED(status)) << "still running after the signal: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.Signal);
        ExpectModesGivenBack(session);
        // The load had not replaced the drawing yet: the drawing is rescued,
        // not the cleared page the file was playing into.
        ASSERT_TRUE(dir.Exists("RUZORUDA.RESCUE.ANS"));
        EXPECT_NE(dir.Read("RUZORUDA.RESCUE.ANS").find("xyz"), std::string::npos);
    }
}

TEST(TerminalModes, OutOfMemoryRescuesThePageAndGivesTheTerminalBack) {
    ScratchDirectory dir;
    TerminalSession session;
    session.Binary = "ruzoruda-host-probe";
    ASSERT_TRUE(session.Start()) << "ruzoruda-host-probe not built";
    ASSERT_TRUE(session.WaitForText(1, "OOM")) << session.Term.Dump();
    session.Send("k");  // the probe now runs out of memory
    int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ExpectModesGivenBack(session);
    ASSERT_TRUE(dir.Exists("RUZORUDA.RESCUE.ANS"));
    EXPECT_NE(dir.Read("RUZORUDA.RESCUE.ANS").find("OOM"), std::string::npos);
    EXPECT_NE(session.Term.Dump().find("out of memory"), std::string::npos) << session.Term.Dump();
}

// A real fault in the program (here abort()): only async-signal-safe calls
// may run then, so the terminal comes back, the page is written by the
// rescue's own small writer, and the signal takes its course.
TEST(TerminalModes, ARealFaultGivesTheTerminalBackAndRescuesSafely) {
    ScratchDirectory dir;
    TerminalSession session;
    session.Binary = "ruzoruda-host-probe";
    session.Arguments = {"abort"};
    ASSERT_TRUE(session.Start()) << "ruzoruda-host-probe not built";
    ASSERT_TRUE(session.WaitForText(1, "OOM")) << session.Term.Dump();
    session.Send("k");
    int status = session.WaitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    ExpectModesGivenBack(session);
    EXPECT_NE(session.Output.find("ended by a fault (SIGABRT)"), std::string::npos) << session.Term.Dump();
    EXPECT_NE(session.Output.find("rescued to RUZORUDA.RESCUE.ANS"), std::string::npos) << session.Term.Dump();
    ASSERT_TRUE(dir.Exists("RUZORUDA.RESCUE.ANS"));
    EXPECT_EQ(RescuedFirstRow(dir.Path + "/RUZORUDA.RESCUE.ANS"), "OOM");
}

TEST(TerminalModes, EscWaitFollowsEscdelay) {
    struct Case {
        const char* EscDelay;  // nullptr: unset
        bool EscKeyAlready;    // 300 ms after Esc: the Esc key (else still waiting, for Alt-S)
    } cases[] = {
        {nullptr, true},  // 30 ms
        {"800", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.EscDelay ? c.EscDelay : "unset");
        ScratchDirectory dir;
        TerminalSession session;
        const char* delay = c.EscDelay;
        session.BeforeExec = [delay] {
            if (delay) setenv("ESCDELAY", delay, 1);
        };
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
        session.Send("\x1b");
        session.Pump(300);
        EXPECT_EQ(session.Term.RowText(24).find("Quit ?") != std::string::npos, c.EscKeyAlready) << session.Term.Dump();
        if (!c.EscKeyAlready) {
            session.Send("s");
            EXPECT_TRUE(session.WaitForText(24, "Save format?")) << "not Alt-S: " << session.Term.Dump();
        }
    }
}

bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto lead = static_cast<unsigned char>(s[i]);
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        if (length == 0 || i + length > s.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Gets past the title screen by what the program wrote, for terminals
// whose bytes the emulator cannot read as UTF-8.
bool ReachWelcomeInOutput(TerminalSession& session) {
    auto shown = [&] { return session.Output.find(Welcome) != std::string::npos; };
    session.WaitFor([&] { return session.LastOutputMs != 0 && shown(); }, 3000);
    if (shown()) return true;
    session.Send(" ");
    return session.WaitFor(shown, 10000);
}

TEST(TerminalModes, CharacterSetAndColoursFollowTheTerminal) {
    struct Case {
        const char* Term;
        const char* Charset;  // RUZORUDA_CHARSET, nullptr: unset
        const char* NoColor;  // NO_COLOR, nullptr: unset
        bool Cp437;           // raw CP437 bytes expected, else UTF-8
        bool TrueColour;      // else the 16 ANSI colours
    } cases[] = {
        {"syncterm", nullptr, nullptr, true, false},  // no terminfo entry: 16 colours
        {"xterm-256color", "cp437", nullptr, true, true},
        {"syncterm", "utf8", nullptr, false, false},
        {"xterm-256color", nullptr, "1", false, true},  // NO_COLOR: colour all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Term) + " charset=" + (c.Charset ? c.Charset : "-") +
                     " NO_COLOR=" + (c.NoColor ? c.NoColor : "-"));
        ScratchDirectory dir;
        TerminalSession session;
        session.BeforeExec = [c] {
            setenv("TERM", c.Term, 1);
            if (std::string(c.Term) == "syncterm") unsetenv("COLORTERM");
            if (c.Charset) setenv("RUZORUDA_CHARSET", c.Charset, 1);
            if (c.NoColor) setenv("NO_COLOR", c.NoColor, 1);
            setenv("LANG", "C", 1);
            unsetenv("LC_ALL");
        };
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(ReachWelcomeInOutput(session)) << session.Term.Dump();
        session.Pump(200);
        const std::string& out = session.Output;
        // The status line's character set legend holds box and block characters.
        bool utf8_glyphs = out.find("\xe2\x94") != std::string::npos || out.find("\xe2\x95") != std::string::npos ||
                           out.find("\xe2\x96") != std::string::npos;
        EXPECT_EQ(utf8_glyphs, !c.Cp437);
        EXPECT_EQ(ValidUtf8(out), !c.Cp437);
        if (c.TrueColour)
            EXPECT_NE(out.find("38;2;"), std::string::npos) << "not in 24-bit colour";
        else
            EXPECT_TRUE(out.find("38;") == std::string::npos && out.find("97") != std::string::npos)
                << "not in the 16 ANSI colours";
        session.Signal(SIGTERM);
        session.WaitForExit();
    }
}

}  // namespace
}  // namespace ruzoruda::e2e
