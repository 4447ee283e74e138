#include "screenfiles/play_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {

namespace {
constexpr int Sub = 26;

// The file's SAUCE record, read once, and the length of the bytes before
// its trailer (the record and its comment block), which are never part of
// the picture even when no SUB comes before them: the whole file when it
// has no record.
struct FileContent {
    std::optional<SauceRecord> Sauce;
    uint64_t Length = UINT64_MAX;
};

FileContent ContentOf(const TextFile& file) {
    FileContent content;
    SauceRecord record;
    if (!ReadSauce(file, record)) return content;
    struct stat st;
    if (fstat(file.Fd, &st) == 0) content.Length = static_cast<uint64_t>(st.st_size) - SauceTrailerSize(record);
    content.Sauce = std::move(record);
    return content;
}

bool HasUnixLineEndsBefore(const TextFile& file, uint64_t content) {
    if (file.Mode != TextFile::Mode::Reading || file.Fd < 0) return false;
    uint8_t block[8192];
    bool line_feed = false;
    for (off_t at = 0;;) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof block, content - static_cast<uint64_t>(at)));
        if (want == 0) return line_feed;
        ssize_t n = ReadFileAt(file, block, want, at);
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

// Plays the file's first content bytes, its picture, from where it is read.
bool PlayContent(TextFile& file, uint64_t content) {
    LineFeedReturns = HasUnixLineEndsBefore(file, content);
    for (uint64_t played = 0; played < content;) {
        // The bytes already in the file's buffer go to the interpreter as a
        // block; it stops short of a SUB outside a sequence, which ends the
        // file for the loader, and the test below sees it.
        if (file.Mode == TextFile::Mode::Reading && file.BufferPos < file.BufferLen) {
            size_t run = static_cast<size_t>(std::min<uint64_t>(file.BufferLen - file.BufferPos, content - played));
            size_t shown = InterpretUntilSub(file.Buffer + file.BufferPos, run);
            file.BufferPos += shown;
            played += shown;
            if (played >= content) break;
        }
        int b = ReadFileByte(file);
        if (b < 0) break;
        ++played;
        if (b == Sub && !InSequence()) break;
        InterpretByte(static_cast<uint8_t>(b));
    }
    LineFeedReturns = false;
    // A file that ends inside a sequence must not take the editor's next
    // codes for the rest of it.
    ReturnToGround();
    return !file.ReadError;
}

}  // namespace

bool HasUnixLineEnds(const TextFile& file) { return HasUnixLineEndsBefore(file, ContentOf(file).Length); }

bool PlayScreenFile(TextFile& file) { return PlayContent(file, ContentOf(file).Length); }

void CaptureScreen(Page& page) {
    const int rows = std::min(page.Rows, ScreenHeight), columns = std::min(page.Columns, ScreenWidth);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = ScreenCells[row - 1][column - 1];
            page.Chars[row - 1][column - 1] = cell.Char;
            page.Colors[row - 1][column - 1] = cell.Attr;
        }
}

bool PlayFileIntoPage(TextFile& file, Page& page, std::optional<SauceRecord>& sauce) {
    FileContent content = ContentOf(file);
    ConsoleAttr = BlankColor;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    page = MakePage(StandardPageRows, StandardPageColumns);
    bool read_ok = PlayContent(file, content.Length);
    CaptureScreen(page);
    NormalizeBlanks(page);
    sauce = std::move(content.Sauce);
    return read_ok;
}

}  // namespace ruzoruda
