// The directory list on its own: path arithmetic, the scan with a mask, and
// the directory search it stands on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "picker/dir_list.h"
#include "picker_session.h"
#include "platform/dos.h"
#include "toolkit/direct_writes.h"

namespace ruzoruda::testing {
namespace {

TEST(DirList, PathArithmetic) {
    struct Case {
        const char* op;
        const char* in;
        const char* out;
    };
    // The parent of the root is the root itself, so going up never yields an empty path. Adding or
    // stripping the final slash changes nothing when it is already there or already gone.
    const Case cases[] = {
        {"parent", "/home/bbs/screens/", "/home/bbs/"},
        {"parent", "/home/", "/"},
        {"parent", "/", "/"},
        {"add", "", "/"},
        {"add", "/home", "/home/"},
        {"add", "/home/", "/home/"},
        {"strip", "/home/", "/home"},
        {"strip", "/home", "/home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.in);
        std::string out = std::string(c.op) == "parent" ? ParentPath(c.in)
                          : std::string(c.op) == "add"  ? AddBackslash(c.in)
                                                        : StripBackslash(c.in);
        EXPECT_EQ(out, c.out);
    }
    // SubdirPath builds on the global ListDirectory, which has to end in a slash here.
    ListDirectory = "/home/";
    EXPECT_EQ(SubdirPath("art"), "/home/art/");
}

// A chosen file's name must fit a text: the full path, else the way there
// from the working directory, else nothing.
TEST(DirList, ChosenNamesFitAText) {
    ScratchDirectory dir;
    std::string deep = MakeDeepDirectory(dir, 4);
    ASSERT_FALSE(deep.empty());
    ListDirectory = dir.Path + "/";
    EXPECT_EQ(ChosenFileName("LOGO.ANS").Str(), dir.Path + "/LOGO.ANS");
    ListDirectory = deep + "/";
    // The full path is too long for a text, so the name is given from the working directory, still
    // the scratch directory at this point. The substr drops that directory and the slash after it.
    EXPECT_EQ(ChosenFileName("LOGO.ANS").Str(), deep.substr(dir.Path.size() + 1) + "/LOGO.ANS");
    // From here on the working directory is the deep one, which changes what the relative names
    // below start from.
    ASSERT_EQ(chdir(deep.c_str()), 0);
    EXPECT_EQ(ChosenFileName("LOGO.ANS").Str(), "LOGO.ANS");
    ListDirectory = dir.Path + "/" + std::string(60, 'a') + "/" + std::string(230, 'x') + "/";
    // Three steps up lead to the directory of 60 a's that both paths share. The result has 9 + 230
    // + 9 = 248 characters and fits.
    EXPECT_EQ(ChosenFileName("LOGO.ANS").Str(), "../../../" + std::string(230, 'x') + "/LOGO.ANS");
    // Eleven more characters make the relative name 259 long, so neither form fits and the result
    // is empty.
    ListDirectory += std::string(10, 'y') + "/";
    EXPECT_TRUE(ChosenFileName("LOGO.ANS").Empty());
}

// Gives each test a fresh machine and scratch directory. The list, its mask and its limit are
// globals, so a test sets ListDirectory and ListMask before it calls ScanDirectory.
struct DirListScan : ::testing::Test {
    ScriptedHost Host;
    ScratchDirectory Dir;
    void SetUp() override {
        ResetMachine(Host);
        InitDirectWrites();
        DirListStartup();
    }
    void TearDown() override {
        FreeEntryList();
        // The limit is a global that outlives the test, so it is put back here for the next one.
        EntryLimit = MaxEntries;
    }
    // Entries count from 1 and the vector from 0: entry i is names[i - 1].
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 1; i <= EntryList.Count; ++i) names.push_back(EntryName(i).Str());
        return names;
    }
};

TEST_F(DirListScan, MaskAppliesToFilesOnly) {
    mkdir((Dir.Path + "/ART").c_str(), 0755);
    Dir.Write("ONE.ANS", "");
    Dir.Write("two.ans", "");
    Dir.Write("THREE.AVT", "");
    Dir.Write("README", "");
    ListDirectory = Dir.Path + "/";
    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
    // Case does not matter to the mask, as *.ANS takes two.ans, and *.* also takes README, which
    // has no dot. Each ? stands for exactly one character: five of them take THREE but neither ONE
    // nor README.
    const Case cases[] = {
        {"*.*", {"..", "ART", "ONE.ANS", "README", "THREE.AVT", "two.ans"}},
        {"*.ANS", {"..", "ART", "ONE.ANS", "two.ans"}},
        {"README.*", {"..", "ART", "README"}},
        {"?????.*", {"..", "ART", "THREE.AVT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ListMask = c.mask;
        ScanDirectory();
        EXPECT_EQ(Names(), c.names);
        EXPECT_FALSE(OutOfMemory);
    }
}

// Names are created in an order of their own; the list is in name order
// whatever the order the directory gives them in, and takes nothing from
// the pool, however small that is.
TEST_F(DirListScan, EveryEntryIsListedInNameOrderOutsideThePool) {
    std::vector<int> order;
    for (int i = 2; i <= 900; ++i) order.push_back(i);
    // Swaps only reorder the numbers, so each file is still created once, and in the same order on
    // every run.
    for (size_t i = 0; i < order.size(); ++i) std::swap(order[i], order[(i * 7919) % order.size()]);
    for (int i : order) Dir.Write(EntryFileName(i), "");
    ListDirectory = Dir.Path + "/";
    ListMask = "*.*";
    PoolInit(64);
    // Measured after PoolInit, so that the comparison at the end shows only what the scan took.
    size_t free_before = PoolFreeTotal();
    ScanDirectory();
    EXPECT_FALSE(OutOfMemory);
    EXPECT_EQ(EntryList.LeftOut, 0);
    std::vector<std::string> names = Names();
    // 899 files, numbered 2 to 900, and the ".." entry; file i is therefore entry i.
    ASSERT_EQ(names.size(), 900u);
    EXPECT_EQ(names[0], "..");
    for (int i = 2; i <= 900; ++i) ASSERT_EQ(names[i - 1], EntryFileName(i));
    EXPECT_EQ(PoolFreeTotal(), free_before);
}

TEST_F(DirListScan, AHundredThousandEntriesAreAllListed) {
    for (int i = 0; i < 100000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%06d", i);
        int fd = open((Dir.Path + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name;
        // Closed at once, since 100,000 open files would exceed the usual descriptor limit.
        close(fd);
    }
    ListDirectory = Dir.Path + "/";
    ListMask = "*.*";
    ScanDirectory();
    ASSERT_EQ(EntryList.Count, 100001);
    EXPECT_EQ(EntryList.LeftOut, 0);
    EXPECT_EQ(EntryName(2).Str(), "F000000");
    // With ".." as entry 1, file n is entry n + 2, so entry 50002 is F050000. The zero padding
    // makes name order the same as number order.
    EXPECT_EQ(EntryName(50002).Str(), "F050000");
    EXPECT_EQ(EntryName(100001).Str(), "F099999");
}

// Beyond the limit the list holds its first entries, subdirectories first,
// and counts the rest.
TEST_F(DirListScan, BeyondTheLimitTheFirstEntriesAndACount) {
    for (const char* sub : {"SUB_C", "SUB_A", "SUB_B"}) mkdir((Dir.Path + "/" + sub).c_str(), 0755);
    MakeEntries(Dir, 301);  // 300 files
    ListDirectory = Dir.Path + "/";
    ListMask = "*.*";
    struct Case {
        int limit;
        int count;
        long left_out;
        const char* last;
    };
    // There are 304 entries: "..", three subdirectories and 300 files from E0002 on. Limit 100
    // leaves room for 96 files, the last being E0097, and 304 - 100 = 204 are left out. Limit 2
    // cuts into the subdirectories.
    const Case cases[] = {
        {1000, 304, 0, "E0301.ANS"}, {304, 304, 0, "E0301.ANS"}, {100, 100, 204, "E0097.ANS"},
        {5, 5, 299, "E0002.ANS"},    {2, 2, 302, "SUB_A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EntryLimit = c.limit;
        ScanDirectory();
        EntryLimit = MaxEntries;
        EXPECT_EQ(EntryList.Count, c.count);
        EXPECT_EQ(EntryList.LeftOut, c.left_out);
        EXPECT_EQ(EntryName(1).Str(), "..");
        EXPECT_EQ(EntryName(EntryList.Count).Str(), c.last);
        std::vector<std::string> names = Names();
        // The checks below need the three subdirectories and at least one file, which limit 2 does
        // not leave.
        if (names.size() > 4) {
            EXPECT_EQ(names[3], "SUB_C");
            EXPECT_TRUE(std::is_sorted(names.begin() + 4, names.end()));
        }
    }
}

TEST_F(DirListScan, DirectoryPathsAreTakenAsTheyStand) {
    // A real directory whose name holds a backslash and lower-case letters.
    std::string odd = Dir.Path + "/back\\slash";
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    Dir.Write("back\\slash/inner.ans", "");
    ListDirectory = odd + "/";
    ListMask = "*.*";
    ScanDirectory();
    // The backslash counted as part of the directory's name, not as a separator, or inner.ans
    // would not have been found.
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "inner.ans"}));
}

// UTF-8 names are shown in CP437; a name that is not UTF-8 shows the
// replacement glyph, and its entry still holds the real name to open.
TEST_F(DirListScan, NamesAreShownInCp437AndKeptAsTheyAre) {
    Dir.Write("caf\xC3\xA9.ans", "");
    Dir.Write(
        "\xC3\x9C"
        "BER.ANS",
        "");
    Dir.Write("\xFF\xFE.ans", "raw");
    Dir.Write("plain.ans", "");
    ListDirectory = Dir.Path + "/";
    ListMask = "*.*";
    ScanDirectory();
    std::vector<std::string> shown;
    for (int i = 1; i <= EntryList.Count; ++i) shown.push_back(EntryShownName(i).Str());
    EXPECT_EQ(shown, (std::vector<std::string>{"..", "caf\x82.ans", "plain.ans",
                                               "\x9A"
                                               "BER.ANS",
                                               "??.ans"}));
    EXPECT_EQ(EntryCell(5).Str(), " ??.ans       ");
    // Reading the contents back proves that the entry kept the bytes 0xFF 0xFE; a name made from
    // the shown question marks would open nothing.
    EXPECT_EQ(ReadWholeFile(ChosenFileName(EntryName(5).View()).Str()), "raw");
    EXPECT_EQ(ShownPath(ShortText("/home/caf\xC3\xA9/")).Str(), "/home/caf\x82/");
}

}  // namespace
}  // namespace ruzoruda::testing
