#include "screenfiles/play_file.h"

#include <unistd.h>

#include <cerrno>

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {

namespace {
constexpr int Sub = 26;
}

bool HasUnixLineEnds(const TextFile& file) {
    if (file.Mode != TextFile::Mode::Reading || file.Fd < 0) return false;
    uint8_t block[8192];
    bool line_feed = false;
    for (off_t at = 0;;) {
        ssize_t n = pread(file.Fd, block, sizeof block, at);
        if (n < 0 && errno == EINTR) continue;
        // A file that cannot be read through plays as it always has.
        if (n < 0) return false;
        if (n == 0) return line_feed;
        for (ssize_t i = 0; i < n; ++i) {
            if (block[i] == '\r') return false;
            if (block[i] == Sub) return line_feed;
            if (block[i] == '\n') line_feed = true;
        }
        at += n;
    }
}

bool PlayScreenFile(TextFile& file) {
    LineFeedReturns = HasUnixLineEnds(file);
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
    LineFeedReturns = false;
    return !file.ReadError;
}

void KeepSauceOf(const TextFile& file) {
    SauceRecord record;
    if (ReadSauce(file, record))
        PageSauce = std::move(record);
    else
        PageSauce.reset();
}

bool PlayFileIntoPage(TextFile& file) {
    ConsoleAttr = 15;
    ClearCanvas();
    bool read_ok = PlayScreenFile(file);
    CaptureScreen();
    NormalizeBlanks();
    KeepSauceOf(file);
    return read_ok;
}

}  // namespace ruzoruda
