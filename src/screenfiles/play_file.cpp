#include "screenfiles/play_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "platform/console.h"
#include "platform/host.h"
#include "screenfiles/play_utf8.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {

FileCharset ScreenFileCharset = FileCharset::Detect;

bool PlaysAvatarCodes(std::string_view name, const SauceRecord* sauce) {
    if (sauce && sauce->DataType == SauceCharacterData &&
        (sauce->FileType == SauceAnsiFile || sauce->FileType == SauceAsciiFile))
        return false;
    if (name.size() < 4) return true;
    std::string_view extension = name.substr(name.size() - 4);
    auto is = [&](const char* upper) {
        for (size_t i = 0; i < 4; ++i) {
            char c = extension[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[i]) return false;
        }
        return true;
    };
    return !is(".ANS") && !is(".ASC");
}

namespace {
constexpr int Sub = 26;

// The file's SAUCE record, read once, and the length of the bytes before
// its trailer (the record and its comment block), which are never part of
// the picture: the whole file when it has no record. A record with no SUB
// before it is one only when ReadSauce takes it for one; else its bytes
// are the picture's and play.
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

// While the load command plays a file it looks at the keyboard now and
// then: when LookEveryMs have passed since it last looked, and after
// LookEveryBlocks buffers in any case (a clock that stands still, as the
// tests' does). A look is a system call; reading the clock between two
// buffers costs next to nothing, so the playing is as fast as before.
// A load that lasts shows the screen as it fills every ShowEveryMs, as the
// picture would draw on a PC, so that the user sees it is under way.
constexpr uint64_t LookEveryMs = 10;
constexpr int LookEveryBlocks = 64;
constexpr uint64_t ShowEveryMs = 100;

struct KeyWatch {
    bool On = false;
    int Blocks = 0;
    uint64_t LastLookMs = 0, LastShownMs = 0;

    explicit KeyWatch(bool on) : On(on) {
        if (On && CurrentHost) LastLookMs = LastShownMs = CurrentHost->NowMs();
    }
    // A key has arrived since the playing began (looking when it is time).
    bool KeyArrived() {
        if (!On || !CurrentHost) return false;
        uint64_t now = CurrentHost->NowMs();
        if (++Blocks < LookEveryBlocks && now - LastLookMs < LookEveryMs) return false;
        Blocks = 0;
        LastLookMs = now;
        if (now - LastShownMs >= ShowEveryMs) {
            CurrentHost->Present();
            LastShownMs = now;
        }
        return SoundEndedByKey();
    }
};

// Whether the file is read as UTF-8, and how its characters are taken.
bool ReadsAsUtf8(const TextFile& file, const FileContent& content, Utf8Scan& scan) {
    if (ScreenFileCharset == FileCharset::Cp437) return false;
    if (ScreenFileCharset == FileCharset::Detect && content.Sauce) return false;
    // Told by its bytes, a file is UTF-8 only when all of them are: the
    // scan stops at the first that is not. Forced, the whole scan says
    // whether the characters are Latin-1 art.
    scan = ScanUtf8(file, content.Length, ScreenFileCharset == FileCharset::Detect);
    return ScreenFileCharset == FileCharset::Utf8 || (scan.Valid && scan.OutsideAscii);
}

// The first content bytes of a CP437 file from where it is read.
PlayEnd PlayBytes(TextFile& file, uint64_t content, KeyWatch& watch) {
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
        // Between two buffers, where nothing is half done.
        if (watch.KeyArrived()) return PlayEnd::StoppedByKey;
        int b = ReadFileByte(file);
        if (b < 0) break;
        ++played;
        if (b == Sub && !InSequence()) break;
        InterpretByte(static_cast<uint8_t>(b));
    }
    return PlayEnd::Whole;
}

// The first content bytes of a UTF-8 file from where it is read, a
// buffer's worth at a time.
PlayEnd PlayUtf8(TextFile& file, uint64_t content, bool latin1_art, KeyWatch& watch) {
    Utf8Reading reading;
    reading.Latin1Art = latin1_art;
    PlayEnd end = PlayEnd::Whole;
    for (uint64_t played = 0; played < content && !reading.Ended;) {
        played += PlayUtf8Block(file, std::min<uint64_t>(content - played, sizeof file.Buffer), reading);
        if (played < content && !reading.Ended && watch.KeyArrived()) {
            end = PlayEnd::StoppedByKey;
            break;
        }
    }
    FinishUtf8(reading);
    return end;
}

// Plays the file's picture, its content bytes, from where it is read.
// The file's line ends are settled by its first one, as the interpreter
// meets it (LineEndsOpen); its name and record say whether it has AVATAR
// codes (AvatarCodes).
PlayEnd PlayContent(TextFile& file, const FileContent& what, bool until_key) {
    LineFeedReturns = false;
    LineEndsOpen = true;
    AvatarCodes = PlaysAvatarCodes(file.Name, what.Sauce ? &*what.Sauce : nullptr);
    KeyWatch watch(until_key);
    PlayEnd end = PlayEnd::Whole;
    Utf8Scan scan;
    if (ReadsAsUtf8(file, what, scan))
        end = PlayUtf8(file, what.Length, scan.Latin1Art, watch);
    else
        end = PlayBytes(file, what.Length, watch);
    LineFeedReturns = false;
    LineEndsOpen = false;
    AvatarCodes = true;
    // A file that ends inside a sequence must not take the editor's next
    // codes for the rest of it.
    ReturnToGround();
    if (end == PlayEnd::Whole && file.ReadError) end = PlayEnd::ReadFailed;
    return end;
}

// The page a played file leaves, made of the rows that left the screen and
// then the screen's own (whose planes it takes over): every row down to the
// last one drawn (at least a new page's, at most the limit), every column,
// the 80th only when drawn in. Its blanks are normalised (NormalizeBlanks)
// in the same pass that finds the last row drawn, so the cells are gone over
// once.
Page PageOfPicture(DepartedRowStore& departed) {
    const size_t base = departed.Chars.size();
    departed.Chars.resize(base + static_cast<size_t>(ScreenHeight) * ScreenWidth);
    departed.Attrs.resize(departed.Chars.size());
    for (int row = 0; row < ScreenHeight; ++row)
        for (int x = 0; x < ScreenWidth; ++x) {
            const size_t at = base + static_cast<size_t>(row) * ScreenWidth + static_cast<size_t>(x);
            departed.Chars[at] = ScreenCells[row][x].Char;
            departed.Attrs[at] = ScreenCells[row][x].Attr;
        }
    const int total = departed.Rows + ScreenHeight;
    int rows = 0;
    bool column_80 = false;
    uint8_t* chars = departed.Chars.data();
    uint8_t* attrs = departed.Attrs.data();
    for (int row = 0; row < total; ++row) {
        bool drawn = false;
        for (int x = 0; x < ScreenWidth; ++x) {
            const size_t at = static_cast<size_t>(row) * ScreenWidth + static_cast<size_t>(x);
            if (chars[at] == ' ' && attrs[at] < 16) {
                attrs[at] = BlankColor;
                continue;
            }
            drawn = true;
            if (x == ScreenWidth - 1) column_80 = true;
        }
        if (drawn) rows = row + 1;
    }
    rows = std::clamp(rows, MinPageRows, MaxPageRows);
    const int columns = column_80 ? MaxPageColumns : MinPageColumns;
    // Rows of ScreenWidth cells become rows of the page's width in place.
    for (std::vector<uint8_t>* plane : {&departed.Chars, &departed.Attrs}) {
        std::vector<uint8_t>& cells = *plane;
        if (columns != ScreenWidth)
            for (int row = 0; row < total; ++row)
                std::memmove(cells.data() + static_cast<size_t>(row) * static_cast<size_t>(columns),
                             cells.data() + static_cast<size_t>(row) * ScreenWidth, static_cast<size_t>(columns));
        cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns), plane == &departed.Chars ? ' ' : 15);
        cells.shrink_to_fit();
    }
    Page page;
    page.Rows = rows;
    page.Columns = columns;
    page.Chars.Stride = page.Colors.Stride = columns;
    page.Chars.Cells = std::move(departed.Chars);
    page.Colors.Cells = std::move(departed.Attrs);
    return page;
}

PlayEnd PlayIntoPage(TextFile& file, Page& page, std::optional<SauceRecord>& sauce, bool until_key, bool* rows_cut) {
    FileContent content = ContentOf(file);
    ConsoleAttr = BlankColor;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    // The screen is cleared in the page's own blank colour; the file's text
    // before any colour code is light grey.
    ConsoleAttr = FileStartColor;
    DepartedRowStore departed;
    departed.Limit = MaxPageRows;
    DepartedRows = &departed;
    PlayEnd end = PlayContent(file, content, until_key);
    DepartedRows = nullptr;
    if (end == PlayEnd::StoppedByKey) return end;
    page = PageOfPicture(departed);
    if (rows_cut) *rows_cut = departed.Cut;
    sauce = std::move(content.Sauce);
    return end;
}

}  // namespace

bool PlayScreenFile(TextFile& file) { return PlayContent(file, ContentOf(file), false) == PlayEnd::Whole; }

void CaptureScreen(Page& page) {
    const int rows = std::min(page.Rows, ScreenHeight), columns = std::min(page.Columns, ScreenWidth);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = ScreenCells[row - 1][column - 1];
            page.Chars[row - 1][column - 1] = cell.Char;
            page.Colors[row - 1][column - 1] = cell.Attr;
        }
}

bool PlayFileIntoPage(TextFile& file, Page& page, std::optional<SauceRecord>& sauce, bool* rows_cut) {
    return PlayIntoPage(file, page, sauce, false, rows_cut) == PlayEnd::Whole;
}

PlayEnd PlayFileIntoPageUntilKey(TextFile& file, Page& page, std::optional<SauceRecord>& sauce, bool* rows_cut) {
    LetKeyEndSound(true);
    PlayEnd end = PlayIntoPage(file, page, sauce, true, rows_cut);
    LetKeyEndSound(false);
    return end;
}

}  // namespace ruzoruda
