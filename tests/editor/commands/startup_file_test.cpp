// A file named on the command line: loaded once the welcome message is up,
// as Alt-L loads a typed name, and reported the same way when it cannot be.
#include <sys/stat.h>

#include "editor/canvas.h"
#include "editor/commands/load.h"
#include "picker/picker_session.h"

namespace ruzoruda::testing {
namespace {

const char Welcome[] = "Press Alt-H for Available Commands.";

// The title screen's key is queued by the session; a second key, when
// given, ends the wait that follows the start-up.
ProgramRun& StartWith(PickerSession& s, const std::string& name, bool key_after = true) {
    StartupFileName = name;
    if (key_after) s.Key(12);
    return s.Run();
}

TEST(StartupFile, IsLoadedUnderTheNameGivenAndRow24IsThePages) {
    ScratchDirectory dir;
    mkdir((dir.Path + "/my art").c_str(), 0755);
    // The exact name, spaces and case kept, beside one that differs only in case.
    dir.Write("my art/Logo.ans", "\x1b[1;31mlogo\x1b[24;1H\x1b[0;33mbottom");
    dir.Write("my art/LOGO.ANS", "wrong");
    PickerSession s;
    ASSERT_TRUE(StartWith(s, "my art/Logo.ans").ScriptRanOut);
    EXPECT_TRUE(StartupFileName.empty());
    EXPECT_EQ(PageText(1).substr(0, 5), "logo ");
    EXPECT_EQ(Canvas.Colors[0][0], 12);
    EXPECT_EQ(Trimmed(PageText(24)), "bottom");
    // The welcome message is not erased over the loaded picture.
    EXPECT_EQ(ScreenText(24, 1, 79), PageText(24));
    EXPECT_FALSE(ScreenChanged);
    EXPECT_EQ(CursorRow, 1);
    EXPECT_EQ(CursorColumn, 1);
}

TEST(StartupFile, TheFirstKeyAfterTheLoadIsTheEditorsFirstKey) {
    ScratchDirectory dir;
    dir.Write("A.ANS", "abc");
    PickerSession s;
    s.Key('X');
    ASSERT_TRUE(StartWith(s, "A.ANS", false).ScriptRanOut);
    EXPECT_EQ(PageText(1).substr(0, 3), "Xbc");
    EXPECT_TRUE(ScreenChanged);
}

struct MissingCase {
    const char* what;
    std::string name;
    std::string shown;
};

// The message stands until the first key (the welcome does not come back
// over it), and that key is then the editor's as usual.
TEST(StartupFile, ANameThatCannotBeLoadedGetsTheLoadMessageUntilTheFirstKey) {
    std::string long_name = std::string(70, 'd') + "/end.ans";
    const MissingCase cases[] = {
        {"missing", "nope.ans", "File nope.ans does not exist!"},
        {"a directory", "art", "File art is a directory, not a file"},
        // Control bytes would reach the interpreter: an ESC could move the
        // cursor, clear the screen or start music.
        {"control bytes", "a\x1b[2J\x07z", "File a?[2J?z does not exist!"},
        {"too long for row 24", long_name, "File ..." + long_name.substr(long_name.size() - 55) + " does not exist!"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        mkdir((dir.Path + "/art").c_str(), 0755);
        PickerSession s;
        ASSERT_TRUE(StartWith(s, c.name, false).ScriptRanOut);
        EXPECT_EQ(Trimmed(ScreenText(24, 1, 79)), c.shown);
        EXPECT_EQ(Trimmed(ScreenText(1, 1, 79)), "");
        EXPECT_EQ(Trimmed(ScreenText(25, 1, 8)), "( 1, 1)");
        EXPECT_FALSE(ScreenChanged);
    }
    ScratchDirectory dir;
    PickerSession s;
    s.Host.Wait(700).Key('X');
    ASSERT_TRUE(StartWith(s, "nope.ans", false).ScriptRanOut);
    EXPECT_TRUE(s.Host.ShowedOnRow24("File nope.ans does not exist!"));
    EXPECT_FALSE(s.Host.ShowedOnRow24(Welcome));
    EXPECT_EQ(Trimmed(ScreenText(24, 1, 79)), "");
    EXPECT_EQ(PageText(1).substr(0, 2), "X ");
}

}  // namespace
}  // namespace ruzoruda::testing
