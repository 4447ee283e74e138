// The editor's command line: the informational options, wrong usage, and a
// file named to start with, in a real terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

using ruzoruda::testing::ScratchDirectory;

struct OptionRun {
    int Status = -1;
    std::string Out, Err;
};

// Runs the editor with the arguments (shell words) and standard input
// from /dev/null: none of these reach the terminal.
OptionRun RunWith(const std::string& arguments) {
    const char* bin_dir = std::getenv("RUZORUDA_BIN");
    std::string binary = std::string(bin_dir ? bin_dir : ".") + "/ruzoruda";
    char err_name[] = "/tmp/ruzoruda-err-XXXXXX";
    int err_fd = mkstemp(err_name);
    OptionRun run;
    if (err_fd < 0) return run;
    close(err_fd);
    std::string command = "'" + binary + "' " + arguments + " </dev/null 2>" + err_name;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
        int status = pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.Err = ruzoruda::testing::ReadWholeFile(err_name);
    unlink(err_name);
    return run;
}

TEST(CommandLine, HelpVersionAndWrongUsage) {
    struct Case {
        const char* arguments;
        int status;
        const char* out;  // what standard output starts with; nullptr: nothing
    } cases[] = {
        {"--help", 0, "Usage: ruzoruda [OPTION]... [FILE]\n"},
        {"-h", 0, "Usage: ruzoruda"},
        {"--version", 0, "ruzoruda (RUZORUDA) 0.07\nCopyright (C) 2026 the RUZORUDA authors.\nLicense MIT"},
        {"-V", 0, "ruzoruda (RUZORUDA) 0.07\n"},
        {"A.ANS --version", 0, "ruzoruda (RUZORUDA) 0.07\n"},
        {"--play", 2, nullptr},
        {"--baud=9600 A.ANS", 2, nullptr},
        {"--play --baud=299 A.ANS", 2, nullptr},
        {"--play --baud=115201 A.ANS", 2, nullptr},
        {"--play --baud 96OO A.ANS", 2, nullptr},
        {"--play --baud", 2, nullptr},
        {"--bogus", 2, nullptr},
        {"-q", 2, nullptr},
        {"--charset", 2, nullptr},
        {"--charset=latin1", 2, nullptr},
        {"--file-charset=latin1", 2, nullptr},
        {"--terminal-charset", 2, nullptr},
        {"A.ANS B.ANS", 2, nullptr},
        {"''", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        OptionRun run = RunWith(c.arguments);
        EXPECT_EQ(run.Status, c.status);
        if (c.out) {
            EXPECT_EQ(run.Out.substr(0, std::string(c.out).size()), c.out);
            EXPECT_EQ(run.Err, "");
        } else {
            // One line on stderr saying what was wrong, with the usage.
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(run.Err.find("ruzoruda: "), 0u) << run.Err;
            EXPECT_NE(run.Err.find("usage: ruzoruda"), std::string::npos) << run.Err;
            EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        }
    }
    // The help names every option.
    std::string help = RunWith("--help").Out;
    for (const char* option : {"--charset=cp437|utf8", "--terminal-charset", "--file-charset=cp437|utf8", "--no-mouse",
                               "--help", "--version", "--play", "--baud"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Alt-X and y: the editor asks, then ends with status 0.
void QuitWithAltX(TerminalSession& session) {
    session.Send("\x1bx");
    ASSERT_TRUE(session.WaitForText(24, "Quit ? (Y/n) :")) << session.Term.Dump();
    session.Send("y");
    int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CommandLine, TheNamedFileIsOnTheScreenAfterTheTitle) {
    ScratchDirectory dir;
    dir.Write("logo.ans", "\x1b[1;33mHello from a file\x1b[24;1Hlast row");
    TerminalSession session;
    session.Arguments = {"logo.ans", "--charset=utf8"};
    ASSERT_TRUE(session.Start());
    // Past the title screen the file is loaded without another key.
    session.WaitFor([&] { return session.LastOutputMs != 0; });
    session.Pump(300);
    if (session.Term.RowText(1).find("Hello from a file") == std::string::npos) session.Send(" ");
    ASSERT_TRUE(session.WaitForText(1, "Hello from a file")) << session.Term.Dump();
    EXPECT_EQ(session.Term.Cell(1, 1).Fg, 0xFFFF55u);
    ASSERT_TRUE(session.WaitForText(24, "last row")) << session.Term.Dump();
    // Row 24 stays the page's once editing starts.
    session.Send("\x1b[C");
    session.Pump(200);
    EXPECT_EQ(session.Term.RowText(24), "last row");
    QuitWithAltX(session);
}

// A UTF-8 screen shows its glyphs; --file-charset=cp437 reads its bytes
// as CP437 instead, while the terminal is still sent UTF-8.
TEST(CommandLine, FileCharsetChoosesHowTheFileIsRead) {
    ScratchDirectory dir;
    dir.Write("u.ans", "\xe2\x96\x88 block");
    for (bool cp437 : {false, true}) {
        SCOPED_TRACE(cp437 ? "cp437" : "detected");
        TerminalSession session;
        session.Arguments = {"u.ans", "--terminal-charset=utf8"};
        if (cp437) session.Arguments.push_back("--file-charset=cp437");
        ASSERT_TRUE(session.Start());
        session.WaitFor([&] { return session.LastOutputMs != 0; });
        session.Pump(300);
        if (session.Term.RowText(1).find("block") == std::string::npos) session.Send(" ");
        const char* shown = cp437 ? "\xce\x93\xc3\xbb\xc3\xaa block" : "\xe2\x96\x88 block";  // Γûê or █
        ASSERT_TRUE(session.WaitForText(1, shown)) << session.Term.Dump();
        QuitWithAltX(session);
    }
}

TEST(CommandLine, AMissingFileIsReportedInsideTheEditor) {
    ScratchDirectory dir;
    TerminalSession session;
    session.Arguments = {"gone.ans"};
    ASSERT_TRUE(session.Start());
    session.WaitFor([&] { return session.LastOutputMs != 0; });
    session.Pump(300);
    session.Send(" ");
    ASSERT_TRUE(session.WaitForText(24, "File gone.ans does not exist!")) << session.Term.Dump();
    // The message stays until a key; the key then does what it always does.
    session.Pump(900);
    EXPECT_EQ(session.Term.RowText(24), "File gone.ans does not exist!");
    session.Send("\x1b[C");
    ASSERT_TRUE(session.WaitFor([&] { return session.Term.CursorColumn() == 2; })) << session.Term.Dump();
    EXPECT_EQ(session.Term.RowText(24), "");
    QuitWithAltX(session);
}

// A save killed while it rewrote a file in place left it torn beside its
// backup: starting the editor in that directory puts the file back, and
// says so once the user's screen is back.
TEST(CommandLine, StartingPutsBackAFileASaveLeftTorn) {
    ScratchDirectory dir;
    const std::string old_bytes = "\x1b[1;31mthe old drawing, whole", new_bytes = "NEW";
    dir.Write("PIC.ANS", new_bytes + old_bytes.substr(new_bytes.size()));
    dir.Write("PIC.ANS.ruzoruda-backup", old_bytes);
    dir.Write(".PIC.ANS.ruzoruda-new", new_bytes);
    TerminalSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    EXPECT_EQ(dir.Read("PIC.ANS"), old_bytes);
    EXPECT_FALSE(dir.Exists("PIC.ANS.ruzoruda-backup"));
    EXPECT_FALSE(dir.Exists(".PIC.ANS.ruzoruda-new"));
    QuitWithAltX(session);
    EXPECT_NE(session.Output.find("PIC.ANS was put back as it was before a save that was cut short"),
              std::string::npos);
}

}  // namespace
}  // namespace ruzoruda::e2e
