#include "screenfiles/play_file.h"

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"

namespace ruzoruda {

namespace {
constexpr int Sub = 26;
}

bool PlayScreenFile(TextFile& file) {
    for (;;) {
        // Plain text already in the file's buffer goes to the screen as a
        // run; a SUB is never part of one, so the stop test below sees it.
        if (file.Mode == TextFile::Mode::Reading && file.BufferPos < file.BufferLen)
            file.BufferPos += InterpretGroundRun(file.Buffer + file.BufferPos, file.BufferLen - file.BufferPos);
        int b = ReadFileByte(file);
        if (b < 0) break;
        if (b == Sub && !InSequence()) break;
        InterpretByte(static_cast<uint8_t>(b));
    }
    return !file.ReadError;
}

}  // namespace ruzoruda

namespace ruzoruda {

bool PlayFileIntoPage(TextFile& file) {
    ConsoleAttr = 15;
    ClearCanvas();
    bool read_ok = PlayScreenFile(file);
    CaptureScreen();
    NormalizeBlanks();
    return read_ok;
}

}  // namespace ruzoruda
