// A stand-in for the editor, run by the real terminal host: it draws an
// unsaved page, waits for a key and then runs out of memory (or, with the
// argument "abort", fails as a fault in the program does), ways out the
// editor cannot be made to take on demand.
#include <cstdlib>
#include <cstring>
#include <new>

#include "editor/canvas.h"
#include "editor/commands/rescue.h"
#include "platform/console.h"
#include "platform/terminal/terminal_host.h"

namespace {

bool AbortInstead = false;

int RunOutOfMemory() {
    using namespace ruzoruda;
    ClearCanvas();
    const char text[] = "OOM";
    for (int x = 0; x < 3; ++x) {
        Canvas.Chars[0][x] = static_cast<uint8_t>(text[x]);
        Canvas.Colors[0][x] = 7;
        ScreenCells[0][x] = Cell{static_cast<uint8_t>(text[x]), 7};
    }
    ScreenChanged = true;
    GetKey();
    if (AbortInstead) std::abort();
    throw std::bad_alloc();
}

}  // namespace

int main(int argc, char** argv) {
    AbortInstead = argc > 1 && std::strcmp(argv[1], "abort") == 0;
    return ruzoruda::RunInTerminal({RunOutOfMemory, ruzoruda::RescueBeforeExit, ruzoruda::RescueAfterFault});
}
