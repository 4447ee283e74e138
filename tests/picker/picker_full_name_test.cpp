// The bottom frame row names the highlighted entry in full, so that names
// that differ only past the width of their cells can be told apart.
#include <string>

#include "picker/picker_session.h"

namespace ruzoruda::testing {
namespace {

std::string NameRow() { return Trimmed(ScreenText(24, 2, 71)); }

TEST(PickerFullName, TheHighlightedEntryIsNamedInFullBelowTheGrid) {
    ScratchDirectory dir;
    dir.Write("RUZORUDA.RESCUE.1.ANS", "one");
    dir.Write("RUZORUDA.RESCUE.ANS", "plain");
    const std::string long_name = std::string(90, 'L') + ".END.ANS";
    dir.Write(long_name, "long");
    struct Case {
        int rights;
        std::string shown;
    };
    const Case cases[] = {
        {0, ".."},
        {1, long_name.substr(long_name.size() - 67).insert(0, "\x11")},
        {2, "RUZORUDA.RESCUE.1.ANS"},
        {3, "RUZORUDA.RESCUE.ANS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        PickerSession s;
        s.OpenPicker().Press(Scan::Right, c.rights);
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(NameRow(), c.shown);
        // The grid is as it was: every cell still holds twelve characters.
        EXPECT_EQ(ShownEntry(2, 2), "RUZORUDA.RES");
        EXPECT_EQ(ShownEntry(2, 3), "RUZORUDA.RES");
        EXPECT_EQ(HighlightedEntries().size(), 1u);
    }
}

}  // namespace
}  // namespace ruzoruda::testing
