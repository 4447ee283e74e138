// Bytes played as a screen file, as the load command plays them, then read
// back into the page.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/canvas.h"
#include "fuzz_machine.h"
#include "screenfiles/play_file.h"

using namespace ruzoruda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzMachine();
    WriteFuzzFile(data, size);
    TextFile file;
    AssignFile(file, FuzzFilePath());
    ResetFile(file);
    if (LastIoResult() != 0) std::abort();
    bool ok = PlayFileIntoPage(file, Canvas, PageSauce);
    CloseFile(file);
    if (!ok || !ConsoleInvariantsHold()) std::abort();
    for (int row = 0; row < PageRows; ++row)
        for (int column = 0; column < PageColumns; ++column)
            if (Canvas.Chars[row][column] == ' ' && Canvas.Colors[row][column] < 15) std::abort();
    return 0;
}
