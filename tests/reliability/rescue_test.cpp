// The rescue file: an unsaved page written as ANSI when the program is made
// to end, under a name that never replaces an earlier rescue.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/rescue.h"
#include "screenfiles/play_file.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

// Fills a page with a pattern, has RescueUnsavedPage write it into a scratch directory and plays
// the file back to compare it with the copy in drawn. SetUp resets the machine before starting the
// console, the interpreter and the editor state, and then marks the page as changed, because an
// unchanged page is not written and gives an empty path.
struct RescueTest : ::testing::Test {
    ScriptedHost host;
    testing::ScratchDirectory dir;
    CanvasPlanes drawn;

    void SetUp() override {
        testing::ResetMachine(host);
        ConsoleStartup();
        InterpreterStartup();
        InitEditorState();
        for (int row = 0; row < PageRows; ++row)
            for (int column = 0; column < PageColumns; ++column) {
                // Neighbouring cells differ, so a shifted row or column shows up in the
                // comparison; row 1, column 25 wraps round to A.
                Canvas.Chars[row][column] = static_cast<uint8_t>('A' + (row + column) % 26);
                // The remainder keeps colours below 128, so the blink bit stays clear.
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
        PlayFileIntoPage(file);
        CloseFile(file);
    }
};

TEST_F(RescueTest, AnUnsavedPageComesBackFromTheRescueFile) {
    std::string path = RescueUnsavedPage();
    EXPECT_EQ(path, dir.Path + "/RUZORUDA.RESCUE.ANS");
    LoadBack("RUZORUDA.RESCUE.ANS");
    EXPECT_EQ(std::memcmp(Canvas.Chars, drawn.Chars, sizeof Canvas.Chars), 0);
    EXPECT_EQ(std::memcmp(Canvas.Colors, drawn.Colors, sizeof Canvas.Colors), 0);
}

TEST_F(RescueTest, AnEarlierRescueIsNeverReplaced) {
    dir.Write("RUZORUDA.RESCUE.ANS", "earlier");
    dir.Write("RUZORUDA.RESCUE.1.ANS", "earlier too");
    // Both earlier names are taken, so the number goes up to the first free one.
    EXPECT_EQ(RescueUnsavedPage(), dir.Path + "/RUZORUDA.RESCUE.2.ANS");
    EXPECT_EQ(dir.Read("RUZORUDA.RESCUE.ANS"), "earlier");
    EXPECT_EQ(dir.Read("RUZORUDA.RESCUE.1.ANS"), "earlier too");
}

TEST_F(RescueTest, ASavedPageWritesNothing) {
    // Undoes the mark that SetUp left.
    ScreenChanged = false;
    EXPECT_EQ(RescueUnsavedPage(), "");
    EXPECT_FALSE(dir.Exists("RUZORUDA.RESCUE.ANS"));
}

}  // namespace
}  // namespace ruzoruda
