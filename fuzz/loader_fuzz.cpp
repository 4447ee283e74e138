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

void PlayAndCheck() {
    StartFuzzMachine();
    TextFile file;
    AssignFile(file, FuzzFilePath());
    ResetFile(file);
    if (LastIoResult() != 0) std::abort();
    bool ok = PlayFileIntoPage(file, Canvas, PageSauce);
    CloseFile(file);
    if (!ok || !ConsoleInvariantsHold()) std::abort();
    for (int row = 0; row < Canvas.Rows; ++row)
        for (int column = 0; column < Canvas.Columns; ++column)
            if (Canvas.Chars[row][column] == ' ' && Canvas.Colors[row][column] < 15) std::abort();
}

}  // namespace

// Each file is played as the name and its bytes choose (CP437, or UTF-8 when
// it is), then once more read as UTF-8 whatever it is, as --file-charset=utf8
// reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(data, size);
    PlayAndCheck();
    ScreenFileCharset = FileCharset::Utf8;
    PlayAndCheck();
    ScreenFileCharset = FileCharset::Detect;
    return 0;
}
