// Shared by the dialog tests: a copy of the whole display with its cursor,
// to check that a pop-up leaves the screen exactly as it found it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/console.h"
#include "platform/pc_keys.h"

namespace ruzoruda::testing {

struct ScreenSnapshot {
    Cell Cells[ScreenHeight][ScreenWidth];
    int CursorX, CursorY;
    uint8_t CursorTop, CursorBottom;

    static ScreenSnapshot Take() {
        ScreenSnapshot s;
        // A plain byte copy, so Cells must have the same type and dimensions as ScreenCells.
        std::memcpy(s.Cells, ScreenCells, sizeof s.Cells);
        s.CursorX = HardwareCursorX;
        s.CursorY = HardwareCursorY;
        s.CursorTop = CursorTopLine;
        s.CursorBottom = CursorBottomLine;
        return s;
    }
};

// Stops at the first difference and names it, cells before cursor place and shape; the column and
// row of a cell are reported counting from 1.
inline ::testing::AssertionResult ScreenIsAsIn(const ScreenSnapshot& s) {
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const Cell& now = ScreenCells[y][x];
            const Cell& then = s.Cells[y][x];
            // Both character and attribute must agree, so a blank left in another colour counts as
            // a change. The int casts below make the bytes print as numbers rather than
            // characters.
            if (now.Char != then.Char || now.Attr != then.Attr)
                return ::testing::AssertionFailure()
                       << "cell (" << x + 1 << ", " << y + 1 << "): was " << int(then.Char) << "/" << int(then.Attr)
                       << ", now " << int(now.Char) << "/" << int(now.Attr);
        }
    if (HardwareCursorX != s.CursorX || HardwareCursorY != s.CursorY)
        return ::testing::AssertionFailure() << "cursor at (" << HardwareCursorX << ", " << HardwareCursorY
                                             << "), was (" << s.CursorX << ", " << s.CursorY << ")";
    // A pop-up that hides or reshapes the cursor must also put its lines back.
    if (CursorTopLine != s.CursorTop || CursorBottomLine != s.CursorBottom)
        return ::testing::AssertionFailure() << "cursor shape changed";
    return ::testing::AssertionSuccess();
}

}  // namespace ruzoruda::testing
