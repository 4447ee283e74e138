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

namespace {

void RemoveInput();

const std::string& InputPath() {
    static const std::string path = "/tmp/ruzoruda-loader-fuzz-" + std::to_string(getpid()) + ".ans";
    static const int removed_at_exit = std::atexit(RemoveInput);
    (void)removed_at_exit;
    return path;
}

void RemoveInput() { unlink(InputPath().c_str()); }

void WriteInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzMachine();
    WriteInput(data, size);
    TextFile file;
    AssignFile(file, InputPath());
    ResetFile(file);
    if (LastIoResult() != 0) std::abort();
    ConsoleAttr = 15;
    ClearCanvas();
    bool ok = PlayScreenFile(file);
    CloseFile(file);
    if (!ok || !ConsoleInvariantsHold()) std::abort();
    CaptureScreen();
    NormalizeBlanks();
    for (int row = 0; row < PageRows; ++row)
        for (int column = 0; column < PageColumns; ++column)
            if (Canvas.Chars[row][column] == ' ' && Canvas.Colors[row][column] < 15) std::abort();
    return 0;
}
