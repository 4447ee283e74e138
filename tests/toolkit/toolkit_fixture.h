// A machine started as far as the toolkit: console, display detection,
// window stack and empty page slots, on a screen filled with a pattern so
// that every cell a test did not mean to touch can be told apart.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"
#include "platform/memory_pool.h"
#include "support/program_runner.h"
#include "toolkit/direct_writes.h"
#include "toolkit/pages.h"
#include "toolkit/startup.h"
#include "toolkit/windows.h"

namespace ruzoruda::toolkit_test {

inline Cell PatternCell(int x, int y) {
    return Cell{static_cast<uint8_t>('A' + (x + y) % 26), static_cast<uint8_t>((x * 7 + y) & 0x7F)};
}

inline void FillPattern() {
    for (int y = 1; y <= ScreenHeight; ++y)
        for (int x = 1; x <= ScreenWidth; ++x) ScreenCells[y - 1][x - 1] = PatternCell(x, y);
}

inline std::vector<Cell> Snapshot() {
    return std::vector<Cell>(&ScreenCells[0][0], &ScreenCells[0][0] + ScreenWidth * ScreenHeight);
}

inline bool SameCells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Char != b[i].Char || a[i].Attr != b[i].Attr) return false;
    return true;
}

inline Cell At(int x, int y) { return ScreenCells[y - 1][x - 1]; }

// Starts the machine with a pool of pool_size bytes on a host in mode.
inline void StartToolkit(ScriptedHost& host, size_t pool_size = DefaultPoolSize, uint16_t mode = 3) {
    host.Mode = mode;
    testing::ResetMachine(host, pool_size);
    FillPattern();
    ConsoleStartup();
    ToolkitStartup();
}

struct ToolkitTest : ::testing::Test {
    ScriptedHost host;
    void SetUp() override { StartToolkit(host); }
};

}  // namespace ruzoruda::toolkit_test
