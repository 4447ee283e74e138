// The rescue file: an unsaved page written as ANSI when the program is made
// to end, under a name that never replaces an earlier rescue.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>

#include "editor/canvas.h"
#include "editor/commands/rescue.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "screenfiles/play_file.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

struct RescueTest : ::testing::Test {
    ScriptedHost host;
    testing::ScratchDirectory dir;
    Page drawn;

    void SetUp() override {
        testing::ResetMachine(host);
        ConsoleStartup();
        InterpreterStartup();
        InitEditorState();
        for (int row = 0; row < PageRows; ++row)
            for (int column = 0; column < PageColumns; ++column) {
                Canvas.Chars[row][column] = static_cast<uint8_t>('A' + (row + column) % 26);
                Canvas.Colors[row][column] = static_cast<uint8_t>((row * 7 + column) % 128);
            }
        drawn = Canvas;
        ScreenChanged = true;
    }

    // Plays the file back as the loader does.
    void LoadBack(const std::string& name) {
        TextFile file;
        AssignFile(file, name);
        ResetFile(file);
        ASSERT_EQ(LastIoResult(), 0);
        PlayFileIntoPage(file, Canvas, PageSauce);
        CloseFile(file);
    }
};

TEST_F(RescueTest, AnUnsavedPageComesBackFromTheRescueFile) {
    std::string path = RescueUnsavedPage();
    EXPECT_EQ(path, dir.Path + "/RUZORUDA.RESCUE.ANS");
    LoadBack("RUZORUDA.RESCUE.ANS");
    EXPECT_TRUE(Canvas.Chars == drawn.Chars);
    EXPECT_TRUE(Canvas.Colors == drawn.Colors);
}

// The rescue after a crash has a small writer of its own (a signal handler
// may call nothing else): its file brings back the same page, and it too
// never replaces an earlier rescue.
TEST_F(RescueTest, TheRescueAfterAFaultBringsBackTheSamePage) {
    dir.Write("RUZORUDA.RESCUE.ANS", "earlier");
    RescueAfterFault(SIGSEGV);
    EXPECT_EQ(dir.Read("RUZORUDA.RESCUE.ANS"), "earlier");
    LoadBack("RUZORUDA.RESCUE.1.ANS");
    EXPECT_TRUE(Canvas.Chars == drawn.Chars);
    EXPECT_TRUE(Canvas.Colors == drawn.Colors);
}

TEST_F(RescueTest, AnEarlierRescueIsNeverReplaced) {
    dir.Write("RUZORUDA.RESCUE.ANS", "earlier");
    dir.Write("RUZORUDA.RESCUE.1.ANS", "earlier too");
    EXPECT_EQ(RescueUnsavedPage(), dir.Path + "/RUZORUDA.RESCUE.2.ANS");
    EXPECT_EQ(dir.Read("RUZORUDA.RESCUE.ANS"), "earlier");
    EXPECT_EQ(dir.Read("RUZORUDA.RESCUE.1.ANS"), "earlier too");
}

TEST_F(RescueTest, ASavedPageWritesNothing) {
    ScreenChanged = false;
    EXPECT_EQ(RescueUnsavedPage(), "");
    EXPECT_FALSE(dir.Exists("RUZORUDA.RESCUE.ANS"));
}

TEST_F(RescueTest, AUserFileOfAnotherCaseIsNotTheRescue) {
    dir.Write("ruzoruda.rescue.ans", "the user's own");
    EXPECT_EQ(RescueUnsavedPage(), dir.Path + "/RUZORUDA.RESCUE.ANS");
    EXPECT_EQ(dir.Read("ruzoruda.rescue.ans"), "the user's own");
    EXPECT_TRUE(dir.Exists("RUZORUDA.RESCUE.ANS"));
}

// Two editors in one directory, both told to end at once: each keeps its
// own drawing under its own name.
TEST_F(RescueTest, TwoEditorsHangingUpTogetherKeepBothPages) {
    constexpr int Editors = 4;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[Editors];
    for (int e = 0; e < Editors; ++e) {
        children[e] = fork();
        ASSERT_GE(children[e], 0);
        if (children[e] == 0) {
            close(go[1]);
            Canvas.Chars.Cells.assign(Canvas.Chars.Cells.size(), static_cast<uint8_t>('0' + e));
            char byte;
            if (read(go[0], &byte, 1) != 0) _exit(2);  // all start when the pipe closes
            _exit(RescueUnsavedPage().empty() ? 1 : 0);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<char> pages;
    for (int n = 0; n < Editors; ++n) {
        std::string name = n == 0 ? "RUZORUDA.RESCUE.ANS" : "RUZORUDA.RESCUE." + std::to_string(n) + ".ANS";
        ASSERT_TRUE(dir.Exists(name)) << name;
        LoadBack(name);
        pages.insert(static_cast<char>(Canvas.Chars[0][0]));
    }
    EXPECT_EQ(pages, (std::set<char>{'0', '1', '2', '3'}));
}

// Neither the working directory nor home can take it: $TMPDIR does.
TEST_F(RescueTest, FallsBackToTheTemporaryDirectory) {
    ASSERT_EQ(mkdir("tmp", 0777), 0);
    ASSERT_EQ(chmod("tmp", 0777), 0);
    ASSERT_EQ(chmod(dir.Path.c_str(), 0755), 0);
    std::string tmpdir = dir.Path + "/tmp";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        unsetenv("HOME");
        setenv("TMPDIR", tmpdir.c_str(), 1);
        _exit(RescueUnsavedPage() == tmpdir + "/RUZORUDA.RESCUE.ANS" ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop privileges";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(dir.Exists("RUZORUDA.RESCUE.ANS"));
    LoadBack("tmp/RUZORUDA.RESCUE.ANS");
    EXPECT_TRUE(Canvas.Chars == drawn.Chars);
}

}  // namespace
}  // namespace ruzoruda
