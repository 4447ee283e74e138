// Writing files: a save replaces its target only when every byte got there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

using testing::DirectoryEntries;
using testing::ScratchDirectory;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct DosWriteTest : ::testing::Test {
    ScratchDirectory Dir;
    TextFile File;
    void TearDown() override {
        WriteFaults = WriteFaultPlan{};
        CloseFile(File);
    }

    // Creates name, writes bytes in pieces as the writer does, closes.
    bool Save(const std::string& name, const std::string& bytes) {
        AssignFile(File, name);
        RewriteFile(File);
        if (LastIoResult() != 0) return false;
        for (size_t at = 0; at < bytes.size(); at += 150) WriteFileText(File, std::string_view(bytes).substr(at, 150));
        return CloseFile(File);
    }
};

TEST_F(DosWriteTest, TargetChangesOnlyAtClose) {
    Dir.Write("PIC.ANS", "old");
    AssignFile(File, "PIC.ANS");
    RewriteFile(File);
    ASSERT_EQ(LastIoResult(), 0);
    WriteFileText(File, std::string(20000, 'n'));
    EXPECT_EQ(Dir.Read("PIC.ANS"), "old");
    ASSERT_TRUE(CloseFile(File));
    EXPECT_EQ(Dir.Read("PIC.ANS"), std::string(20000, 'n'));
    EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"PIC.ANS"});
}

TEST_F(DosWriteTest, FailedWriteOrCloseKeepsTheEarlierFile) {
    const std::string page(5000, 'x');
    struct {
        const char* Name;
        WriteFaultPlan Plan;
    } faults[] = {
        {"disk full at once", {0, false, false}},
        {"disk full part-way", {1234, false, false}},
        {"disk full at the last byte", {4999, false, false}},
        {"flush fails", {-1, true, false}},
        {"close fails", {-1, false, true}},
    };
    for (const auto& f : faults) {
        Dir.Write("OLD.ANS", "earlier drawing");
        chmod((Dir.Path + "/OLD.ANS").c_str(), 0640);
        WriteFaults = f.Plan;
        EXPECT_FALSE(Save("OLD.ANS", page)) << f.Name;
        EXPECT_FALSE(Save("NEW.ANS", page)) << f.Name;
        WriteFaults = WriteFaultPlan{};
        EXPECT_EQ(Dir.Read("OLD.ANS"), "earlier drawing") << f.Name;
        EXPECT_EQ(ModeOf(Dir.Path + "/OLD.ANS"), 0640u) << f.Name;
        // No temporary file, no NEW.ANS.
        EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"OLD.ANS"}) << f.Name;
    }
    // The plan is per file: exactly the bytes allowed still make a file.
    WriteFaults.FailAfterBytes = 5000;
    EXPECT_TRUE(Save("NEW.ANS", page));
    EXPECT_EQ(Dir.Read("NEW.ANS"), page);
}

TEST_F(DosWriteTest, ReplacedFileKeepsItsPermissions) {
    Dir.Write("KEEP.ANS", "a");
    chmod((Dir.Path + "/KEEP.ANS").c_str(), 0604);
    ASSERT_TRUE(Save("KEEP.ANS", "b"));
    EXPECT_EQ(ModeOf(Dir.Path + "/KEEP.ANS"), 0604u);

    mode_t mask = umask(027);
    ASSERT_TRUE(Save("FRESH.ANS", "c"));
    umask(mask);
    EXPECT_EQ(ModeOf(Dir.Path + "/FRESH.ANS"), 0640u);  // a new file gets what the umask allows
}

TEST_F(DosWriteTest, NamesResolveAsTypedOrWithoutCase) {
    Dir.Write("logo.ans", "old");
    ASSERT_TRUE(Save("LOGO.ANS", "new"));
    EXPECT_EQ(Dir.Read("logo.ans"), "new");
    EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"logo.ans"});

    mkdir((Dir.Path + "/Art").c_str(), 0755);
    ASSERT_TRUE(Save("ART\\PIC.AVT", "p"));
    EXPECT_EQ(Dir.Read("Art/PIC.AVT"), "p");
}

TEST_F(DosWriteTest, CreateRefusals) {
    EXPECT_FALSE(Save("NODIR/PIC.ANS", "x"));
    EXPECT_EQ(File.FailureErrno, ENOENT) << "the reason a message names";
    mkdir((Dir.Path + "/SUB").c_str(), 0755);
    EXPECT_FALSE(Save("SUB", "x"));  // a directory is not replaced
    EXPECT_EQ(File.FailureErrno, EISDIR);
    EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"SUB"});
    if (geteuid() != 0) {
        Dir.Write("RO.ANS", "kept");
        chmod((Dir.Path + "/RO.ANS").c_str(), 0444);
        EXPECT_FALSE(Save("RO.ANS", "x"));
        EXPECT_EQ(Dir.Read("RO.ANS"), "kept");
        EXPECT_EQ(File.FailureErrno, EACCES) << "the reason a message names";
    }
}

// The file a link names is written, and the link stays: for a link whose
// file is not there yet (dangling) too, which the save creates.
TEST_F(DosWriteTest, SavingThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "live link");
        const std::string dir = dangling ? "dangling" : "live", link_name = dir + ".ANS";
        mkdir((Dir.Path + "/" + dir).c_str(), 0755);
        if (!dangling) Dir.Write(dir + "/PIC.ANS", "old");
        ASSERT_EQ(symlink((dir + "/PIC.ANS").c_str(), (Dir.Path + "/" + link_name).c_str()), 0);
        ASSERT_TRUE(Save(link_name, "new"));
        struct stat st;
        ASSERT_EQ(lstat((Dir.Path + "/" + link_name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(Dir.Read(dir + "/PIC.ANS"), "new");
        EXPECT_EQ(DirectoryEntries(Dir.Path + "/" + dir), std::vector<std::string>{"PIC.ANS"});
    }
    struct stat st;
    // One whose directory is missing is refused, and says why.
    ASSERT_EQ(symlink("nowhere/NEW.ANS", (Dir.Path + "/LOST.ANS").c_str()), 0);
    EXPECT_FALSE(Save("LOST.ANS", "new"));
    EXPECT_EQ(File.FailureErrno, ENOENT);
    ASSERT_EQ(lstat((Dir.Path + "/LOST.ANS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

std::string Attribute(const std::string& path, const char* name) {
    char value[512];
    ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}

// The ACL (a named user's access, and the mask the group bits show) and a
// user attribute survive a save, whichever way the file is written.
TEST_F(DosWriteTest, ExtendedAttributesAndTheAclStay) {
    const std::string path = Dir.Path + "/PIC.ANS";
    Dir.Write("PIC.ANS", "old");
    if (setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system refuses user attributes (" << std::strerror(errno) << ")";
    if (std::system(("setfacl -m u:nobody:rw,g::r " + path + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "setfacl (Debian package acl) is missing, or this file system has no ACLs";
    const std::string acl = Attribute(path, "system.posix_acl_access");
    const mode_t mode = ModeOf(path);
    ASSERT_EQ(mode & 070, 060u) << "the group bits show the ACL's mask";
    for (const char* how : {"renamed into place", "rewritten in place"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "rewritten in place") link(path.c_str(), (Dir.Path + "/LINK.ANS").c_str());
        ASSERT_TRUE(Save("PIC.ANS", std::string(how)));
        EXPECT_EQ(Dir.Read("PIC.ANS"), how);
        EXPECT_EQ(Attribute(path, "user.note"), "kept");
        EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
        EXPECT_EQ(ModeOf(path), mode);
    }
}

// The changed-on-disk question: a file rewritten with its size and time
// put back is still told from the one that was read.
TEST_F(DosWriteTest, ARewriteWithSizeAndTimePutBackCountsAsChanged) {
    Dir.Write("PIC.ANS", "the drawing as loaded");
    AssignFile(File, "PIC.ANS");
    File.HashReads = true;
    ResetFile(File);
    ASSERT_EQ(LastIoResult(), 0);
    while (ReadFileByte(File) >= 0) {
    }
    FileIdentity loaded = IdentityOf(File);
    CloseFile(File);
    struct stat before = StatOf(Dir.Path + "/PIC.ANS");

    ResetFile(File);
    EXPECT_FALSE(ChangedSince(loaded, File));
    CloseFile(File);

    Dir.Write("PIC.ANS", "THE DRAWING AS LOADED");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (Dir.Path + "/PIC.ANS").c_str(), times, 0), 0);
    ASSERT_EQ(StatOf(Dir.Path + "/PIC.ANS").st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ResetFile(File);
    EXPECT_TRUE(ChangedSince(loaded, File));
}

TEST_F(DosWriteTest, ReusingAHandleMidWriteAbandonsTheFile) {
    Dir.Write("A.ANS", "old");
    AssignFile(File, "A.ANS");
    RewriteFile(File);
    WriteFileText(File, "half");
    AssignFile(File, "B.ANS");
    EXPECT_EQ(Dir.Read("A.ANS"), "old");
    EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"A.ANS"});
}

// A real full file system, where the machine lets the test mount one.
TEST_F(DosWriteTest, FullTmpfsKeepsTheEarlierFile) {
    std::string mnt = Dir.Path + "/small";
    mkdir(mnt.c_str(), 0755);
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    Dir.Write("small/PIC.ANS", "earlier drawing");
    bool saved = Save("small/PIC.ANS", std::string(64 * 1024, 'z'));
    std::string kept = Dir.Read("small/PIC.ANS");
    std::vector<std::string> left = DirectoryEntries(mnt);
    umount(mnt.c_str());
    EXPECT_FALSE(saved);
    EXPECT_EQ(kept, "earlier drawing");
    EXPECT_EQ(left, std::vector<std::string>{"PIC.ANS"});
}

TEST_F(DosWriteTest, HardLinksStayOneFile) {
    Dir.Write("PIC.ANS", "old");
    ASSERT_EQ(link((Dir.Path + "/PIC.ANS").c_str(), (Dir.Path + "/OTHER.ANS").c_str()), 0);
    ino_t inode = StatOf(Dir.Path + "/PIC.ANS").st_ino;
    ASSERT_TRUE(Save("PIC.ANS", std::string(10000, 'n')));
    EXPECT_EQ(Dir.Read("OTHER.ANS"), std::string(10000, 'n'));
    EXPECT_EQ(StatOf(Dir.Path + "/PIC.ANS").st_ino, inode);
    EXPECT_EQ(StatOf(Dir.Path + "/PIC.ANS").st_nlink, 2u);
    ASSERT_TRUE(Save("OTHER.ANS", "short"));  // and a shorter file is cut to its length
    EXPECT_EQ(Dir.Read("PIC.ANS"), "short");
    EXPECT_TRUE(File.OwnerKept);
    EXPECT_EQ(DirectoryEntries(Dir.Path), (std::vector<std::string>{"OTHER.ANS", "PIC.ANS"}));
}

// Root can give the new file the old owner; an ordinary user cannot, and
// then the file is rewritten in place. Either way the owner stays.
TEST_F(DosWriteTest, OwnerAndGroupStay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
    const uid_t other = 12345;
    Dir.Write("THEIRS.ANS", "old");
    ASSERT_EQ(chown((Dir.Path + "/THEIRS.ANS").c_str(), other, other), 0);
    ASSERT_TRUE(Save("THEIRS.ANS", "new"));
    EXPECT_EQ(StatOf(Dir.Path + "/THEIRS.ANS").st_uid, other);
    EXPECT_EQ(StatOf(Dir.Path + "/THEIRS.ANS").st_gid, other);

    // Now as nobody, in a directory anyone may write, over a file anyone may write.
    chmod(Dir.Path.c_str(), 0777);
    chmod((Dir.Path + "/THEIRS.ANS").c_str(), 0666);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        TextFile file;
        AssignFile(file, "THEIRS.ANS");
        RewriteFile(file);
        WriteFileText(file, "written by nobody");
        bool saved = LastIoResult() == 0 && CloseFile(file);
        _exit(saved && file.OwnerKept ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop privileges";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Dir.Read("THEIRS.ANS"), "written by nobody");
    EXPECT_EQ(StatOf(Dir.Path + "/THEIRS.ANS").st_uid, other);
    EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"THEIRS.ANS"});
}

// A save cut short by SIGKILL or a power cut: the file being written has
// no name yet, so nothing of it stays behind.
TEST_F(DosWriteTest, AKilledSaveLeavesNoCopyBehind) {
    int probe = open(Dir.Path.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (probe < 0) GTEST_SKIP() << "the file system here has no nameless files";
    close(probe);
    Dir.Write("PIC.ANS", "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TextFile file;
        AssignFile(file, "PIC.ANS");
        RewriteFile(file);
        WriteFileText(file, std::string(100000, 'x'));
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(DirectoryEntries(Dir.Path), std::vector<std::string>{"PIC.ANS"});
    EXPECT_EQ(Dir.Read("PIC.ANS"), "old");
}

// Rewriting in place on a disk that fills up as the file grows: the old
// bytes come back from the backup, under both names.
TEST_F(DosWriteTest, FullTmpfsKeepsAHardLinkedFile) {
    std::string mnt = Dir.Path + "/small";
    mkdir(mnt.c_str(), 0755);
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string old(8192, 'o');
    Dir.Write("small/PIC.ANS", old);
    link((mnt + "/PIC.ANS").c_str(), (mnt + "/LINK.ANS").c_str());
    struct statvfs vfs;
    statvfs(mnt.c_str(), &vfs);
    size_t free_bytes = vfs.f_bavail * vfs.f_bsize;
    // The new bytes and the backup fit; the new bytes twice over do not.
    size_t size = (free_bytes / 2 + 16384) / 4096 * 4096;
    bool saved = Save("small/PIC.ANS", std::string(size, 'n'));
    std::string kept = Dir.Read("small/PIC.ANS"), linked = Dir.Read("small/LINK.ANS");
    std::vector<std::string> left = DirectoryEntries(mnt);
    umount(mnt.c_str());
    EXPECT_FALSE(saved);
    EXPECT_EQ(kept, old);
    EXPECT_EQ(linked, old);
    EXPECT_EQ(left, (std::vector<std::string>{"LINK.ANS", "PIC.ANS"}));
}

}  // namespace
}  // namespace ruzoruda
