// Saves killed part-way: whatever the instant, a file is whole-old or
// whole-new, or whole-old in NAME.ruzoruda-backup, which the next save in
// the directory (or the next start there) puts back; no hidden file
// outlives the next save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

using testing::DirectoryEntries;
using testing::ScratchDirectory;

bool Save(const std::string& name, const std::string& bytes) {
    TextFile file;
    AssignFile(file, name);
    RewriteFile(file);
    if (LastIoResult() != 0) return false;
    for (size_t at = 0; at < bytes.size(); at += 4000) WriteFileText(file, std::string_view(bytes).substr(at, 4000));
    return CloseFile(file);
}

// Distinct bytes at every place, so that a mixture of two is never either.
std::string Pattern(char first, size_t size) {
    std::string bytes(size, first);
    for (size_t i = 0; i < size; i += 97) bytes[i] = static_cast<char>('0' + i % 10);
    return bytes;
}

const std::string Old = Pattern('o', 30000), NewA = Pattern('a', 7000), NewB = Pattern('b', 45000);

// How the file saved over stands, which decides the way it is written.
enum class Kind { Plain, HardLinked, ForeignOwned };
constexpr uid_t Nobody = 65534, Owner = 12345;

struct Case {
    const char* Name;
    Kind Of;
};
constexpr Case Cases[] = {
    {"plain", Kind::Plain}, {"hard-linked", Kind::HardLinked}, {"foreign-owned", Kind::ForeignOwned}};

struct InterruptedSaveTest : ::testing::TestWithParam<Case> {
    ScratchDirectory Dir;

    void SetUp() override {
        if (GetParam().Of == Kind::ForeignOwned && geteuid() != 0)
            GTEST_SKIP() << "needs root to make a file of another user";
        Dir.Write("PIC.ANS", Old);
        if (GetParam().Of == Kind::HardLinked) link("PIC.ANS", "LINK.ANS");
        if (GetParam().Of == Kind::ForeignOwned) {
            chown("PIC.ANS", Owner, Owner);
            chmod("PIC.ANS", 0666);
            chmod(Dir.Path.c_str(), 0777);
        }
    }

    // A child that saves into PIC.ANS (as nobody, for a foreign-owned
    // file, so that it cannot give a new file the owner) until it is
    // killed, or once with a kill between the write and the cut.
    pid_t StartSaving(bool forced_kill) {
        pid_t child = fork();
        if (child != 0) return child;
        if (GetParam().Of == Kind::ForeignOwned && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(3);
        WriteFaults.KillBeforeTruncate = forced_kill;
        for (int turn = 0;; ++turn) {
            Save("PIC.ANS", turn % 2 ? NewB : NewA);
            if (forced_kill) _exit(0);  // a file renamed into place is never cut
        }
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names = {"PIC.ANS"};
        if (GetParam().Of == Kind::HardLinked) names.push_back("LINK.ANS");
        return names;
    }

    // After the next save (of another file) in the directory: every name
    // whole, nothing left beside them, the owner kept.
    void ExpectTidyAfterNextSave() {
        ASSERT_TRUE(Save("OTHER.ANS", "next"));
        for (const std::string& name : Names()) {
            std::string bytes = Dir.Read(name);
            EXPECT_TRUE(bytes == Old || bytes == NewA || bytes == NewB)
                << name << " torn, " << bytes.size() << " bytes";
        }
        std::vector<std::string> expected = Names();
        expected.push_back("OTHER.ANS");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DirectoryEntries(Dir.Path), expected);
        if (GetParam().Of == Kind::ForeignOwned) {
            struct stat st;
            ASSERT_EQ(stat("PIC.ANS", &st), 0);
            EXPECT_EQ(st.st_uid, Owner);
        }
        unlink("OTHER.ANS");
    }
};

TEST_P(InterruptedSaveTest, KilledBetweenWriteAndCutTheNextSavePutsTheOldFileBack) {
    pid_t child = StartSaving(true);
    ASSERT_GE(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "could not drop privileges";
    if (GetParam().Of == Kind::Plain) {
        // Renamed into place: there is no moment between write and cut.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(Dir.Read("PIC.ANS"), NewA);
        return;
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        // The new bytes over the old, the old tail after them, and the old
        // file whole beside it under a name that says what it is.
        EXPECT_EQ(Dir.Read("PIC.ANS"), NewA + Old.substr(NewA.size()));
        EXPECT_EQ(Dir.Read("PIC.ANS.ruzoruda-backup"), Old);
    }
    ExpectTidyAfterNextSave();
    EXPECT_EQ(Dir.Read("PIC.ANS"), Old);
}

TEST_P(InterruptedSaveTest, KilledAtRandomInstantsEveryFileStaysWhole) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delay_us(0, 6000);
    for (int kill_number = 0; kill_number < 60; ++kill_number) {
        SCOPED_TRACE("kill " + std::to_string(kill_number));
        pid_t child = StartSaving(false);
        ASSERT_GE(child, 0);
        usleep(static_cast<useconds_t>(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status)) << "the saving child ended by itself: " << WEXITSTATUS(status);
        // Whole, or its old bytes under the backup's name.
        for (const std::string& name : Names()) {
            std::string bytes = Dir.Read(name);
            if (bytes != Old && bytes != NewA && bytes != NewB) {
                std::string backup = Dir.Read("PIC.ANS.ruzoruda-backup");
                EXPECT_TRUE(backup == Old || backup == NewA || backup == NewB) << name << " torn without its backup";
            }
        }
        ExpectTidyAfterNextSave();
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, InterruptedSaveTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.Name;
                             std::erase(name, '-');
                             return name;
                         });

// A backup kept because the file has changed since the save that made it
// (another program wrote it): reported each time, never put back over it.
TEST(InterruptedSave, AChangedFileKeepsItsBackupAndIsReported) {
    ScratchDirectory dir;
    dir.Write("PIC.ANS", "edited by hand since");
    dir.Write("PIC.ANS.ruzoruda-backup", "the old drawing");
    dir.Write(".PIC.ANS.ruzoruda-new", "the new drawing");
    std::vector<std::string> notes = RecoverCutShortSaves(".");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("PIC.ANS.ruzoruda-backup holds PIC.ANS"), std::string::npos) << notes[0];
    EXPECT_EQ(dir.Read("PIC.ANS"), "edited by hand since");
    EXPECT_EQ(DirectoryEntries(dir.Path), (std::vector<std::string>{"PIC.ANS", "PIC.ANS.ruzoruda-backup"}));
}

// Two editors saving into one directory at once: each one's tidying up
// leaves the other's save in progress alone, so every save succeeds.
TEST(InterruptedSave, SavesUnderWayInTheSameDirectoryAreLeftAlone) {
    ScratchDirectory dir;
    dir.Write("PIC.ANS", Old);
    ASSERT_EQ(link("PIC.ANS", "LINK.ANS"), 0);  // rewritten in place: a backup each time
    pid_t children[2];
    for (int n = 0; n < 2; ++n) {
        children[n] = fork();
        ASSERT_GE(children[n], 0);
        if (children[n] == 0) {
            for (int turn = 0; turn < 40; ++turn)
                if (!Save(n == 0 ? "PIC.ANS" : "OTHER.ANS", turn % 2 ? NewA : NewB)) _exit(1);
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed beside another";
    }
    EXPECT_EQ(DirectoryEntries(dir.Path), (std::vector<std::string>{"LINK.ANS", "OTHER.ANS", "PIC.ANS"}));
}

// A temporary file whose process still runs is another save under way; one
// whose process has ended (gone, or killed and not yet waited for) is left
// over.
TEST(InterruptedSave, ATemporaryFileOfARunningSaveIsLeftAlone) {
    ScratchDirectory dir;
    std::string mine = ".ruzoruda-save-" + std::to_string(getpid()) + "-1";
    dir.Write(mine, "being written");
    dir.Write(".ruzoruda-save-999999999-1", "left by a save that was killed");
    pid_t zombie = fork();
    ASSERT_GE(zombie, 0);
    if (zombie == 0) _exit(0);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);  // ended, not reaped
    dir.Write(".ruzoruda-save-" + std::to_string(zombie) + "-1", "left by a save killed a moment ago");
    ASSERT_TRUE(Save("PIC.ANS", "x"));
    EXPECT_EQ(DirectoryEntries(dir.Path), (std::vector<std::string>{mine, "PIC.ANS"}));
    waitpid(zombie, nullptr, 0);
}

}  // namespace
}  // namespace ruzoruda
