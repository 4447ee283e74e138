// A fresh console and interpreter on a scripted host for each test, and
// helpers to feed bytes and read the tone log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "interpreter/startup.h"
#include "platform/console.h"
#include "support/program_runner.h"

namespace ruzoruda {

struct InterpreterTest : ::testing::Test {
    ScriptedHost host;

    void SetUp() override {
        testing::ResetMachine(host);
        host.ToneLog.clear();
        ConsoleStartup();
        InterpreterLayerStartup();
        ConsoleAttr = 7;
    }

    // Byte by byte, as the loader and a split stream see it.
    static void Feed(std::string_view bytes) {
        for (char c : bytes) InterpretByte(static_cast<uint8_t>(c));
    }

    static void FillScreen(uint8_t ch) {
        for (auto& row : ScreenCells)
            for (auto& cell : row) cell = Cell{ch, 7};
    }

    static uint8_t CharAt(int x, int y) { return ScreenCells[y - 1][x - 1].Char; }

    int Count(std::string_view event) const {
        return static_cast<int>(std::count(host.ToneLog.begin(), host.ToneLog.end(), std::string(event)));
    }

    std::string Log() const {
        std::string text;
        for (const auto& line : host.ToneLog) text += (text.empty() ? "" : ", ") + line;
        return text;
    }
};

}  // namespace ruzoruda
