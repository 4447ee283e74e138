// Alt-J runs the command interpreter and comes back to the same page and
// directory; Alt-C clears the page, asking first when it has changes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/canvas.h"
#include "editor/commands/shell.h"
#include "editor/dialogs_support.h"
#include "editor/editor_session.h"
#include "platform/dos.h"
#include "platform/dos_run.h"
#include "toolkit/pages.h"

namespace ruzoruda::testing {
namespace {

// Puts environment variables back as they were when the test ends.
struct SavedVariable {
    std::string Name;
    bool Was;
    std::string Value;
    explicit SavedVariable(const char* name) : Name(name) {
        const char* v = std::getenv(name);
        Was = v != nullptr;
        Value = v ? v : "";
    }
    ~SavedVariable() {
        if (Was)
            setenv(Name.c_str(), Value.c_str(), 1);
        else
            unsetenv(Name.c_str());
    }
};

struct Shell : ::testing::Test {
    ScratchDirectory Dir;
    SavedVariable Comspec{"COMSPEC"}, ShellVariable{"SHELL"}, Prompt{"PROMPT"}, Big{"RUZORUDA_TEST_BIG"};

    // An executable script in the scratch directory; returns its path.
    std::string Script(const std::string& name, const std::string& body) {
        Dir.Write(name, "#!/bin/sh\n" + body);
        std::string path = Dir.Path + "/" + name;
        chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(Shell, ComesBackToTheSameScreenPageAndDirectory) {
    setenv("COMSPEC", "/bin/true", 1);
    EditorSession s;
    s.Script().Keys("abc");
    s.Run();
    ScreenSnapshot before = ScreenSnapshot::Take();
    const std::string directory = GetCurrentDirectory();
    s.Script().Extended(Scan::AltJ);
    s.Continue();
    EXPECT_EQ(s.Host.Suspends, 1);
    EXPECT_TRUE(ScreenIsAsIn(before));
    EXPECT_EQ(GetCurrentDirectory(), directory);
    EXPECT_EQ(PageText(1).substr(0, 4), "abc ");
    EXPECT_TRUE(ScreenChanged);
    EXPECT_EQ(PageSlot[1], nullptr);
}

TEST_F(Shell, TheChildGetsThePromptFirstAndTheWholeEnvironment) {
    setenv("PROMPT", "$P$G", 1);
    const std::string big(20000, 'b');
    setenv("RUZORUDA_TEST_BIG", big.c_str(), 1);
    setenv("COMSPEC",
           Script("show.sh",
                  "printf '%s' \"$PROMPT\" > prompt.txt\n"
                  "printf '%s' \"$PS1\" > ps1.txt\n"
                  "printf '%s' \"$#\" > argc.txt\n"
                  "printf '%s' \"$RUZORUDA_TEST_BIG\" > big.txt\n")
               .c_str(),
           1);
    EditorSession s;
    s.Script().Extended(Scan::AltJ).Wait(1).Keys("z");
    s.Run();
    EXPECT_EQ(Dir.Read("prompt.txt"), ShellPromptText);
    EXPECT_EQ(Dir.Read("ps1.txt"), "Type \"exit\" to return to RUZORUDA\n$PWD> ");
    EXPECT_EQ(Dir.Read("argc.txt"), "0");  // the tail is a single blank
    EXPECT_EQ(Dir.Read("big.txt"), big);
    std::vector<std::string> environment = ChildEnvironment();
    ASSERT_FALSE(environment.empty());
    EXPECT_EQ(environment.front(), std::string("PROMPT=") + ShellPromptText);
    EXPECT_EQ(Canvas.Chars[0][0], 'z');
}

// bash sets PS1 from its start-up file after reading the environment; the
// reminder must still be what it shows.
TEST_F(Shell, BashShowsTheReminderOverItsOwnStartUpFile) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash";
    Dir.Write("rc.sh", "PS1='plain> '\n");
    setenv("COMSPEC", Script("bash.sh", "echo exit | /bin/bash --rcfile rc.sh -i 2> prompt.txt > /dev/null\n").c_str(),
           1);
    EditorSession s;
    s.Script().Extended(Scan::AltJ);
    s.Run();
    std::string shown = Dir.Read("prompt.txt");
    EXPECT_NE(shown.find("Type \"exit\" to return to RUZORUDA\n" + Dir.Path + "> "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("plain> "), std::string::npos) << shown;
}

TEST_F(Shell, ShellVariableWhenComspecIsNotSet) {
    unsetenv("COMSPEC");
    setenv("SHELL", Script("mark.sh", "echo ran > ran.txt\n").c_str(), 1);
    EditorSession s;
    s.Script().Extended(Scan::AltJ);
    s.Run();
    EXPECT_TRUE(Dir.Exists("ran.txt"));
}

// A COMSPEC that names nothing runnable: the editor comes back with the
// page, saying on row 24 which shell could not be started and why.
TEST_F(Shell, AProgramThatCannotRunIsReportedOverThePage) {
    struct Case {
        const char* comspec;
        int error;
    };
    for (const Case& c : {Case{"/no/such/interpreter", ENOENT}, Case{".", EACCES}}) {
        SCOPED_TRACE(c.comspec);
        setenv("COMSPEC", c.comspec, 1);
        EditorSession s;
        s.Script().Keys("abc").Extended(Scan::AltJ);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        std::string said = std::string("Shell ") + c.comspec + " could not be started: " + std::strerror(c.error);
        EXPECT_TRUE(s.Host.ShowedOnRow24(said)) << said;
        // It stays until the next key, which then moves the cursor as usual.
        EXPECT_NE(ScreenText(24, 1, 79).find(said), std::string::npos);
        s.Script().Extended(Scan::Left);
        s.Continue();
        EXPECT_EQ(CursorColumn, 3);
        EXPECT_EQ(PageText(1).substr(0, 4), "abc ");
        EXPECT_TRUE(PageMatchesScreen());
        EXPECT_EQ(ScreenText(24, 1, 79), Repeat(79, ' '));
        EXPECT_EQ(PageSlot[1], nullptr);
        EXPECT_FALSE(ruzoruda::RunProgram(c.comspec, " "));
        EXPECT_EQ(LastRunError(), c.error);
    }
}

TEST_F(Shell, AWorkingDirectoryRemovedInTheShellLeavesTheEditorRunning) {
    mkdir("work", 0755);
    ASSERT_EQ(chdir("work"), 0);
    setenv("COMSPEC", Script("remove.sh", "cd .. && rmdir work\n").c_str(), 1);
    EditorSession s;
    s.Script().Keys("abc").Extended(Scan::AltJ).Wait(1).Keys("d");
    s.Run();
    EXPECT_FALSE(Dir.Exists("work"));
    EXPECT_EQ(PageText(1).substr(0, 5), "abcd ");
    EXPECT_TRUE(PageMatchesScreen());
}

TEST_F(Shell, KeyboardSignalsReachTheChildNotTheEditor) {
    // The editor ignores SIGINT and SIGQUIT while the child runs; the child
    // gets them with their usual effect (a shell cannot undo an ignored
    // signal it inherits, so the script would run on to its end).
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    setenv("COMSPEC",
           Script("signals.sh", "kill -INT $PPID\nkill -QUIT $PPID\nkill -INT $$\necho alive > alive.txt\n").c_str(),
           1);
    EditorSession s;
    s.Script().Extended(Scan::AltJ).Wait(1).Keys("x");
    s.Run();
    EXPECT_FALSE(Dir.Exists("alive.txt"));
    EXPECT_EQ(Canvas.Chars[0][0], 'x');
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Nothing typed ahead of Alt-J reaches the shell, nor is it typed into the
// page after it.
TEST_F(Shell, KeysWaitingWhenTheShellStartsAreDropped) {
    setenv("COMSPEC", "/bin/true", 1);
    EditorSession s;
    s.Script().Keys("a").Extended(Scan::AltJ).Keys("echo\r").Wait(1).Keys("b");
    s.Run();
    EXPECT_EQ(s.Host.Suspends, 1);
    EXPECT_EQ(PageText(1).substr(0, 3), "ab ");
}

// Alt-C.
TEST(ClearCommand, AsksOnlyWhenThePageHasChanges) {
    struct Case {
        const char* name;
        bool changed;
        std::vector<ScriptEvent> answer;
        bool cleared;
    };
    auto key = [](uint8_t code) { return ScriptEvent{ScriptEvent::Kind::Key, code, 0}; };
    auto ext = [](uint8_t scan) { return ScriptEvent{ScriptEvent::Kind::ExtendedKey, scan, 0}; };
    const Case cases[] = {
        {"unchanged: no question", false, {}, true},
        {"Enter keeps", true, {key(13)}, false},
        {"n keeps", true, {key('n')}, false},
        {"N keeps", true, {key('N')}, false},
        {"y clears", true, {key('y')}, true},
        {"a blank clears", true, {key(' ')}, true},
        {"Esc clears", true, {key(27)}, true},
        {"an extended key clears and types nothing", true, {ext(Scan::Down)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession s;
        if (c.changed) s.Script().Keys("abc");
        s.Go(5, 3).Script().Extended(Scan::AltC);
        for (const ScriptEvent& e : c.answer) s.Script().Script.push_back(e);
        s.Script().Key(12);  // the status line waits for a key; Ctrl-L is ignored
        s.Run();
        EXPECT_EQ(ScreenChanged, c.changed);  // clearing does not reset it
        if (c.cleared) {
            EXPECT_EQ(PageText(1), std::string(79, ' '));
            EXPECT_EQ(CursorRow, 1);
            EXPECT_EQ(CursorColumn, 1);
            EXPECT_EQ(ScreenText(1, 1, 79), std::string(79, ' '));
            EXPECT_EQ(ScreenText(25, 1, 8), "( 1, 1) ");  // repainted
        } else {
            EXPECT_EQ(PageText(1).substr(0, 4), "abc ");
            EXPECT_EQ(CursorRow, 3);
            EXPECT_EQ(CursorColumn, 5);
        }
        EXPECT_EQ(ScreenText(24, 1, 79), std::string(79, ' '));  // the question is gone
        EXPECT_TRUE(PageMatchesScreen());
    }
}

TEST(ClearCommand, StatusLineShowsColourAndSetAfterwards) {
    EditorSession s;
    // Colour 0x1E: foreground 14 (up once), background 1 (right once).
    s.Script().Extended(Scan::AltA).Extended(Scan::Up).Extended(Scan::Right).Key(13);
    s.Script().Extended(105).Keys("abc").Extended(Scan::AltC).Key('y').Key(12);
    s.Run();
    EXPECT_EQ(ScreenText(25, 9, 16), "Color:30");
    EXPECT_EQ(ScreenAttr(9, 25), 0x1E);
    EXPECT_EQ(ScreenText(25, 33, 39), "Set:2  ");
    EXPECT_EQ(ScreenCells[24][41].Char, 0xC9);  // set 2's first character
    EXPECT_EQ(ActiveCharSet, 2);
}

}  // namespace
}  // namespace ruzoruda::testing
