// The bottom frame row names the highlighted entry in full, so that names
// that differ only past the width of their cells can be told apart.
#include <string>

#include "picker/picker_session.h"
#include "platform/dos_names.h"

namespace ruzoruda::testing {
namespace {

std::string NameRow() { return Trimmed(ScreenText(24, 2, 71)); }

TEST(PickerFullName, TheHighlightedEntryIsNamedInFullBelowTheGrid) {
    ScratchDirectory dir;
    dir.Write("RUZORUDA.RESCUE.1.ANS", "one");
    dir.Write("RUZORUDA.RESCUE.ANS", "plain");
    const std::string long_name = std::string(90, 'L') + ".END.ANS";
    dir.Write(long_name, "long");
    // Names beyond ASCII: UTF-8 in the file system, CP437 on the screen;
    // a byte that is no UTF-8 is the replacement glyph, as in the grid.
    dir.Write("\xC3\x89T\xC3\x9C\xC3\x9F.ANS", "accents");
    dir.Write("\xFFX.ANS", "not utf-8");
    struct Case {
        int rights;
        std::string shown;
    };
    const Case cases[] = {
        {0, ".."},
        {1, long_name.substr(long_name.size() - 67).insert(0, "\x11")},
        {2, "RUZORUDA.RESCUE.1.ANS"},
        {3, "RUZORUDA.RESCUE.ANS"},
        {4, "\x90T\x9A\xE1.ANS"},
        {5, std::string(1, static_cast<char>(ReplacementGlyph)) + "X.ANS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        PickerSession s;
        s.OpenPicker().Press(Scan::Right, c.rights);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(NameRow(), c.shown);
        // The grid is as it was: every cell still holds twelve characters,
        // and a name cut there is marked so.
        EXPECT_EQ(ShownEntry(2, 2), "RUZORUDA.RES\x10");
        EXPECT_EQ(ShownEntry(2, 3), "RUZORUDA.RES\x10");
        EXPECT_EQ(HighlightedEntries().size(), 1u);
    }
}

}  // namespace
}  // namespace ruzoruda::testing
