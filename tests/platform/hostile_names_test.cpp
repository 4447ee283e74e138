// File names and paths a user or a hostile directory can present: none of
// them may crash the file layer, and a save either lands whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

bool SaveBytes(const std::string& name, const std::string& bytes) {
    TextFile file;
    AssignFile(file, name);
    RewriteFile(file);
    if (LastIoResult() != 0) return false;
    WriteFileText(file, bytes);
    return CloseFile(file);
}

std::string LoadBytes(const std::string& name) {
    TextFile file;
    AssignFile(file, name);
    ResetFile(file);
    if (LastIoResult() != 0) return "<missing>";
    std::string bytes;
    for (int b; (b = ReadFileByte(file)) >= 0;) bytes += static_cast<char>(b);
    CloseFile(file);
    return bytes;
}

struct NameCase {
    const char* what;
    std::string name;
};

TEST(HostileNames, UnusualButValidNamesSaveAndLoadBack) {
    testing::ScratchDirectory dir;
    const NameCase cases[] = {
        {"blanks", "MY  PIC .ANS"},
        {"bytes that are not UTF-8", std::string("\xff\xfe\x80pic.ans")},
        {"255 bytes", std::string(251, 'A') + ".ANS"},
        {"a leading dash", "-rf.ans"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SaveBytes(c.name, "hello"));
        EXPECT_EQ(LoadBytes(c.name), "hello");
    }
}

// Inside the program names are CP437; on disk they are UTF-8. A name
// typed in either case finds the file, the code page's letters included,
// and one that is not valid UTF-8 is shown with the replacement glyph but
// still opens under its own bytes, and is matched by nothing else.
TEST(HostileNames, Cp437NamesAreUtf8OnDisk) {
    testing::ScratchDirectory dir;
    struct {
        std::string saved_as;  // CP437
        std::string on_disk;   // UTF-8
        std::string typed;     // CP437, another case
    } cases[] = {
        {"caf\x82.ans", "caf\xC3\xA9.ans", "CAF\x90.ANS"},
        {"\x81"
         "ber.ans",
         "\xC3\xBC"
         "ber.ans",
         "\x9A"
         "BER.ANS"},
        {"stra\xE1"
         "e.ans",
         "stra\xC3\x9F"
         "e.ans",
         "STRA\xE1"
         "E.ANS"},
        {"\xE5\xED.ans", "\xCF\x83\xCF\x86.ans", "\xE4\xE8.ANS"},  // σφ, ΣΦ
        {"art\x84/pic.ans", "art\xC3\xA4/pic.ans", "ART\x8E/PIC.ANS"},
    };
    mkdir("art\xC3\xA4", 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on_disk);
        EXPECT_EQ(FileSystemName(c.saved_as), c.on_disk);
        ASSERT_TRUE(SaveBytes(FileSystemName(c.saved_as), c.on_disk));
        EXPECT_EQ(testing::ReadWholeFile(dir.Path + "/" + c.on_disk), c.on_disk);
        EXPECT_EQ(LoadBytes(FileSystemName(c.typed)), c.on_disk);
        EXPECT_EQ(ShownName(c.on_disk), c.saved_as);
    }
    // Shown safely: controls and what code page 437 lacks become "?".
    EXPECT_EQ(ShownName("a\x1b[2Jb"), "a?[2Jb");
    EXPECT_EQ(ShownName("\xE2\x82\xAC\xFF\xC3"), "???");  // the euro sign, then bytes that are not UTF-8
    EXPECT_EQ(ShownName("\xE2\x98\xBA"), "?");            // a glyph of a control code
    EXPECT_EQ(ShownName("\xC0\xAF"), "??");               // an overlong "/"
    dir.Write(
        "\xFF"
        "bad.ans",
        "raw");
    EXPECT_EQ(LoadBytes("\xFF"
                        "bad.ans"),
              "raw");
    EXPECT_EQ(LoadBytes("\xFE"
                        "BAD.ANS"),
              "<missing>");  // "?BAD.ANS" both, yet another name
    EXPECT_EQ(LoadBytes("?bad.ans"), "<missing>");
}

TEST(HostileNames, OverlongNamesAndPathsFailCleanly) {
    testing::ScratchDirectory dir;
    std::string long_component(300, 'B');
    std::string long_path;
    while (long_path.size() < 4096) long_path += "deep/";
    for (const std::string& name : {long_component, long_path + "x.ans", std::string()}) {
        EXPECT_FALSE(SaveBytes(name, "x"));
        EXPECT_EQ(LoadBytes(name), "<missing>");
    }
}

TEST(HostileNames, DirectoriesAndFifosAreNotOpenedAsFiles) {
    testing::ScratchDirectory dir;
    ASSERT_EQ(mkdir("SUB", 0755), 0);
    ASSERT_EQ(mkfifo("PIPE", 0644), 0);
    EXPECT_EQ(LoadBytes("SUB"), "<missing>");
    EXPECT_EQ(LoadBytes("PIPE"), "<missing>");  // must not block
    EXPECT_FALSE(SaveBytes("SUB", "x"));
}

TEST(HostileNames, AFileRemovedAfterListingIsReportedMissing) {
    testing::ScratchDirectory dir;
    dir.Write("GONE.ANS", "x");
    SearchRecord record;
    ASSERT_EQ(FindFirstEntry("*.*", 0x21, record), 0);
    ASSERT_EQ(unlink("GONE.ANS"), 0);
    EXPECT_EQ(LoadBytes(record.Name), "<missing>");
}

// Root may write anywhere, so the refusal is tried as an ordinary user.
TEST(HostileNames, AReadOnlyDirectoryRefusesTheSaveAndKeepsTheOldFile) {
    testing::ScratchDirectory dir;
    ASSERT_EQ(mkdir("RO", 0777), 0);
    dir.Write("RO/OLD.ANS", "old");
    ASSERT_EQ(chmod("RO/OLD.ANS", 0666), 0);
    ASSERT_EQ(chmod("RO", 0555), 0);
    ASSERT_EQ(chmod(dir.Path.c_str(), 0755), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        bool saved = SaveBytes("RO/OLD.ANS", "new");
        bool created = SaveBytes("RO/NEW.ANS", "new");
        _exit(saved || created ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop privileges";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.Read("RO/OLD.ANS"), "old");
    EXPECT_FALSE(dir.Exists("RO/NEW.ANS"));
    chmod("RO", 0755);
}

}  // namespace
}  // namespace ruzoruda

namespace ruzoruda {
namespace {

TEST(HostileNames, ARealNameHoldingABackslashOpensAsItStands) {
    testing::ScratchDirectory dir;
    dir.Write("A\\B.ANS", "back");
    EXPECT_EQ(LoadBytes("A\\B.ANS"), "back");
    ASSERT_EQ(mkdir("A", 0755), 0);
    dir.Write("A/C.ANS", "slash");
    EXPECT_EQ(LoadBytes("A\\C.ANS"), "slash");  // typed the DOS way
}

}  // namespace
}  // namespace ruzoruda
