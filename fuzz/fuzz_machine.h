// The machine the interpreter harnesses run on: a scripted host without a
// tone log, a cleared 80 x 25 screen and the interpreter at its start.
#pragma once

#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "platform/console.h"
#include "platform/memory_pool.h"
#include "platform/scripted_host.h"

namespace ruzoruda {

inline void StartFuzzMachine() {
    static ScriptedHost host;
    host.LogTones = false;
    CurrentHost = &host;
    PoolInit(DefaultPoolSize);
    for (auto& row : ScreenCells)
        for (auto& cell : row) cell = Cell{' ', 7};
    HardwareCursorX = HardwareCursorY = 1;
    ConsoleStartup();
    InterpreterStartup();
    MusicStartup();
    ConsoleAttr = 7;
}

}  // namespace ruzoruda
