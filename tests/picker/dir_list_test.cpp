// The directory list on its own: path arithmetic, the scan with a mask, and
// the directory search it stands on.
#include <sys/stat.h>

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
        ShortText in(c.in);
        ShortText out = std::string(c.op) == "parent" ? ParentPath(in)
                        : std::string(c.op) == "add"  ? AddBackslash(in)
                                                      : StripBackslash(in);
        EXPECT_EQ(out.Str(), c.out);
    }
    ListDirectory = "/home/";
    EXPECT_EQ(SubdirPath("art").Str(), "/home/art/");
    // A path that would not fit whole is not formed at all.
    EXPECT_FALSE(PathFits(ShortText(std::string(250, 'd')), ShortText("longname")));
    EXPECT_TRUE(PathFits(ShortText(std::string(240, 'd')), ShortText("name")));
}

struct DirListScan : ::testing::Test {
    ScriptedHost Host;
    ScratchDirectory Dir;
    void SetUp() override {
        ResetMachine(Host);
        InitDirectWrites();
        DirListStartup();
    }
    void TearDown() override { FreeEntryList(); }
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
    ListDirectory = AddBackslash(ShortText(Dir.Path));
    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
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

TEST_F(DirListScan, ShortMemoryKeepsTheEntriesReadSoFar) {
    MakeEntries(Dir, 60);
    ListDirectory = AddBackslash(ShortText(Dir.Path));
    ListMask = "*.*";
    // Room for some twenty entries.
    PoolInit(20 * 32 + 8);
    size_t free_before = PoolFreeTotal();
    ScanDirectory();
    EXPECT_TRUE(OutOfMemory);
    ASSERT_GE(EntryList.Count, 2);
    EXPECT_LT(EntryList.Count, 60);
    // The entries read before memory ran short, in name order: the scan
    // stops reading there, so which files they are is the directory's order.
    std::vector<std::string> names = Names();
    EXPECT_EQ(names[0], "..");
    for (int i = 2; i < EntryList.Count; ++i) EXPECT_LT(names[i - 1], names[i]);
    for (int i = 2; i <= EntryList.Count; ++i) EXPECT_EQ(Dir.Read(names[i - 1]), names[i - 1]);
    FreeEntryList();
    EXPECT_EQ(PoolFreeTotal(), free_before);
}

TEST_F(DirListScan, DirectoryPathsAreTakenAsTheyStand) {
    // A real directory whose name holds a backslash and lower-case letters.
    std::string odd = Dir.Path + "/back\\slash";
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    Dir.Write("back\\slash/inner.ans", "");
    ListDirectory = AddBackslash(ShortText(odd));
    ListMask = "*.*";
    ScanDirectory();
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "inner.ans"}));
}

// UTF-8 names are shown in CP437; a name that is not UTF-8 shows the
// replacement glyph, and its entry still holds the real name to open.
TEST_F(DirListScan, NamesAreShownInCp437AndKeptAsTheyAre) {
    Dir.Write("caf\xC3\xA9.ans", "");
    Dir.Write("\xC3\x9C" "BER.ANS", "");
    Dir.Write("\xFF\xFE.ans", "raw");
    Dir.Write("plain.ans", "");
    ListDirectory = AddBackslash(ShortText(Dir.Path));
    ListMask = "*.*";
    ScanDirectory();
    std::vector<std::string> shown;
    for (int i = 1; i <= EntryList.Count; ++i) shown.push_back(EntryShownName(i).Str());
    EXPECT_EQ(shown, (std::vector<std::string>{"..", "caf\x82.ans", "plain.ans", "\x9A" "BER.ANS", "??.ans"}));
    EXPECT_EQ(EntryCell(5).Str(), " ??.ans       ");
    ShortText chosen = ListDirectory + EntryName(5);
    EXPECT_EQ(ReadWholeFile(chosen.Str()), "raw");
    EXPECT_EQ(ShownPath(ShortText("/home/caf\xC3\xA9/")).Str(), "/home/caf\x82/");
}

}  // namespace
}  // namespace ruzoruda::testing
