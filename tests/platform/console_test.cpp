/*
 * Checks cursor movement and cell contents of the text console on a scripted host, then the
 * accounting of the block pool. Cursor positions count from 1, column first, while ScreenCells
 * counts from 0, row first, so MoveCursor(80, 25) means ScreenCells[24][79]. The fixture resets
 * the console before each of its tests; the pool tests have no fixture and start with their own
 * PoolInit.
 */
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/memory_pool.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

struct ConsoleTest : ::testing::Test {
    ScriptedHost host;
    void SetUp() override {
        testing::ResetMachine(host);
        ConsoleStartup();
        ConsoleAttr = 0x1E;
    }
};

TEST_F(ConsoleTest, WritingTheBottomRightCellScrollsTheWindow) {
    MoveCursor(1, 1);
    WriteChar('T');
    MoveCursor(80, 25);
    WriteChar('Z');
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 25);
    // The scroll follows the write, so Z ends up one row above where it was put.
    EXPECT_EQ(ScreenCells[23][79].Char, 'Z');
    EXPECT_EQ(ScreenCells[24][79].Char, ' ');
    EXPECT_EQ(ScreenCells[24][79].Attr, 0x1E);
    EXPECT_NE(ScreenCells[0][0].Char, 'T');
}

TEST_F(ConsoleTest, WritingColumn80WrapsToTheNextRow) {
    MoveCursor(80, 3);
    WriteChar('Q');
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 4);
}

TEST_F(ConsoleTest, ControlBytesMoveTheCursorWithoutErasing) {
    MoveCursor(5, 5);
    WriteChar('A');
    WriteChar(8);
    EXPECT_EQ(CursorX(), 5);
    EXPECT_EQ(ScreenCells[4][4].Char, 'A');
    WriteChar(13);
    EXPECT_EQ(CursorX(), 1);
    WriteChar(10);
    EXPECT_EQ(CursorY(), 6);
    // Already in column 1, so a backspace has nowhere to go and must not climb to the row above.
    WriteChar(8);
    EXPECT_EQ(CursorX(), 1);
}

TEST_F(ConsoleTest, MoveCursorOutsideTheWindowIsIgnored) {
    MoveCursor(10, 10);
    MoveCursor(81, 1);
    MoveCursor(1, 26);
    MoveCursor(0, 5);
    EXPECT_EQ(CursorX(), 10);
    EXPECT_EQ(CursorY(), 10);
}

TEST_F(ConsoleTest, InsertAndDeleteLineWorkInsideTheWindow) {
    SetWindow(1, 1, 80, 25);
    MoveCursor(1, 3);
    WriteChar('3');
    MoveCursor(1, 25);
    WriteChar(13);
    MoveCursor(1, 3);
    InsertLine();
    EXPECT_EQ(ScreenCells[2][0].Char, ' ');
    EXPECT_EQ(ScreenCells[3][0].Char, '3');
    // InsertLine left the cursor on row 3, so this removes the blank row and pulls '3' back up.
    DeleteLine();
    EXPECT_EQ(ScreenCells[2][0].Char, '3');
    EXPECT_EQ(CursorY(), 3);
}

TEST(MemoryPool, LargestFreeBlockIsAlwaysGrantable) {
    PoolInit(1000);
    size_t largest = PoolLargestFree();
    void* a = PoolAllocate(largest);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(PoolAllocate(1), nullptr);
    PoolFree(a);
    EXPECT_EQ(PoolLargestFree(), largest);
}

TEST(MemoryPool, FreedNeighboursMergeIntoOneBlock) {
    PoolInit(2000);
    size_t whole = PoolLargestFree();
    void* a = PoolAllocate(100);
    void* b = PoolAllocate(100);
    void* c = PoolAllocate(100);
    PoolFree(b);
    EXPECT_LT(PoolLargestFree(), whole);
    PoolFree(a);
    PoolFree(c);
    // Equal only if all three blocks rejoined the rest; one left split off would lower the figure.
    EXPECT_EQ(PoolLargestFree(), whole);
}

}  // namespace
}  // namespace ruzoruda
