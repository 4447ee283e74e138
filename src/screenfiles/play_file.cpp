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
#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "screenfiles/paced_play.h"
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
    return !SameNameNoCase(extension, ".ANS") && !SameNameNoCase(extension, ".ASC");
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
// LookEveryBlocks buffers (512 KB) in any case (a clock that stands still,
// as the tests' does). A look is a system call; reading the clock between two
// buffers costs next to nothing, so the playing is as fast as before.
// A load that lasts shows the screen as it fills every ShowEveryMs, as the
// picture would draw on a PC, so that the user sees it is under way.
constexpr uint64_t LookEveryMs = 10;
constexpr int LookEveryBlocks = static_cast<int>(512 * 1024 / TextFile::BufferSize);
constexpr uint64_t ShowEveryMs = 100;

// A line's pace, when the file plays as it would arrive over a modem.
struct LinePace {
    int Baud = 0;            // 0: no pacing
    uint64_t LineBytes = 0;  // the whole file, its trailer included
    uint64_t Picture = 0;    // the bytes before the trailer
    uint64_t StartMs = 0;
    uint64_t SoundingMs = 0;  // time the music and bells took so far
    uint64_t LastMs = 0;      // when the playing last came back from a wait
};

// Interpreting a run takes microseconds; one that takes this long has
// sounded music or a bell, and that time is not the line's.
constexpr uint64_t SoundingAtLeastMs = 20;

bool KeyInBuffer() { return !KeyBufferEmpty(); }

struct KeyWatch {
    bool On = false;
    int Blocks = 0;
    uint64_t LastLookMs = 0, LastShownMs = 0;
    LinePace* Pace = nullptr;

    explicit KeyWatch(bool on, LinePace* pace = nullptr) : On(on), Pace(pace) {
        if (On && CurrentHost) LastLookMs = LastShownMs = CurrentHost->NowMs();
    }
    // How many bytes may be played before the next look: a slice of the
    // line when paced.
    uint64_t Run() const { return Pace ? PacingSliceBytes(Pace->Baud) : UINT64_MAX; }
    // A key has arrived since the playing began (looking when it is time).
    // Paced, the look waits first until the bytes played so far are due.
    bool KeyArrived(uint64_t played) {
        if (Pace) return WaitUntilDue(played);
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
    // Each deadline counts from the start, so that the waits add up to the
    // line's time however long each one took.
    bool WaitUntilDue(uint64_t played) {
        LinePace& pace = *Pace;
        uint64_t now = CurrentHost->NowMs();
        if (now - pace.LastMs >= SoundingAtLeastMs) pace.SoundingMs += now - pace.LastMs;
        if (SoundEndedByKey()) return true;
        uint64_t line_bytes = played;
        if (pace.Picture > 0 && pace.Picture < pace.LineBytes)
            line_bytes = static_cast<uint64_t>(static_cast<long double>(played) * pace.LineBytes / pace.Picture);
        uint64_t due = pace.StartMs + pace.SoundingMs + LineTimeMs(line_bytes, pace.Baud);
        if (pace.Baud > 0 && now < due)
            PauseUntil(static_cast<int>(due - now), KeyInBuffer);
        else
            CurrentHost->Present();
        pace.LastMs = CurrentHost->NowMs();
        return SoundEndedByKey();
    }
};

// Whether the file is read as UTF-8, and how its characters are taken.
bool ReadsAsUtf8(TextFile& file, const FileContent& content, Utf8Scan& scan) {
    if (ScreenFileCharset == FileCharset::Cp437) return false;
    if (ScreenFileCharset == FileCharset::Detect && content.Sauce) return false;
    // Told by its bytes, a file is UTF-8 only when all of them are: the
    // scan stops at the first that is not. Forced, the whole scan says
    // whether the characters are Latin-1 art.
    // The first block is read where the player reads it, and scanned there.
    FillFileBuffer(file);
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
            // Paced, the byte read after the run makes up the slice.
            uint64_t slice = watch.Pace ? watch.Run() - 1 : watch.Run();
            size_t run = static_cast<size_t>(
                std::min({static_cast<uint64_t>(file.BufferLen - file.BufferPos), content - played, slice}));
            size_t shown = InterpretUntilSub(file.Buffer + file.BufferPos, run);
            file.BufferPos += shown;
            played += shown;
            if (played >= content) break;
        }
        // Between two buffers, where nothing is half done.
        if (watch.KeyArrived(played)) return PlayEnd::StoppedByKey;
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
        played += PlayUtf8Block(file, std::min({content - played, uint64_t{sizeof file.Buffer}, watch.Run()}), reading);
        if (played < content && !reading.Ended && watch.KeyArrived(played)) {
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
PlayEnd PlayContent(TextFile& file, const FileContent& what, bool until_key, LinePace* pace = nullptr) {
    LineFeedReturns = false;
    LineEndsOpen = true;
    AvatarCodes = PlaysAvatarCodes(file.Name, what.Sauce ? &*what.Sauce : nullptr);
    KeyWatch watch(until_key, pace);
    PlayEnd end = PlayEnd::Whole;
    Utf8Scan scan;
    if (ReadsAsUtf8(file, what, scan))
        end = PlayUtf8(file, what.Length, scan.Latin1Art, watch);
    else
        end = PlayBytes(file, what.Length, watch);
    // Paced, the picture stands complete when the whole file would be in
    // (whatever followed a SUB came over the line too).
    if (pace && end == PlayEnd::Whole && watch.WaitUntilDue(pace->Picture)) end = PlayEnd::StoppedByKey;
    LineFeedReturns = false;
    LineEndsOpen = false;
    AvatarCodes = true;
    // A file that ends inside a sequence must not take the editor's next
    // codes for the rest of it.
    ReturnToGround();
    if (end == PlayEnd::Whole && file.ReadError) end = PlayEnd::ReadFailed;
    return end;
}

// A blank on black (blink off) shows nothing, whatever its foreground: the
// page keeps it in its own blank colour, 15 (NormalizeBlanks). With the
// colour below 16, that is the colour with its four low bits set. The rows
// are gone over without a branch per cell, so that the compiler can take
// them 16 or 32 cells at a time.
static_assert(BlankColor == 0x0F);
uint8_t PlainBlank(uint8_t ch, uint8_t attr) { return static_cast<uint8_t>((ch == ' ') & (attr < 16)); }

// What a row of ScreenWidth cells holds: whether anything is drawn in it,
// and in its last column.
struct RowDrawn {
    bool Any = false, Last = false;
};

// Normalises the blanks of a departed row where it lies.
RowDrawn NormalizeRow(const uint8_t* __restrict chars, uint8_t* __restrict attrs) {
    const bool last = !PlainBlank(chars[ScreenWidth - 1], attrs[ScreenWidth - 1]);
    uint8_t drawn = 0;
    for (int x = 0; x < ScreenWidth; ++x) {
        const uint8_t blank = PlainBlank(chars[x], attrs[x]);
        attrs[x] = static_cast<uint8_t>(attrs[x] | blank * BlankColor);
        drawn |= blank ^ 1;
    }
    return {drawn != 0, last};
}

// A screen row split into its two planes, blanks normalised.
RowDrawn SplitRow(const Cell* __restrict cells, uint8_t* __restrict chars, uint8_t* __restrict attrs) {
    uint8_t drawn = 0;
    for (int x = 0; x < ScreenWidth; ++x) {
        const uint8_t ch = cells[x].Char, attr = cells[x].Attr;
        const uint8_t blank = PlainBlank(ch, attr);
        chars[x] = ch;
        attrs[x] = static_cast<uint8_t>(attr | blank * BlankColor);
        drawn |= blank ^ 1;
    }
    return {drawn != 0, !PlainBlank(cells[ScreenWidth - 1].Char, cells[ScreenWidth - 1].Attr)};
}

// The page a played file leaves, made of the rows that left the screen and
// then the screen's own: every row down to the last one drawn (at least a
// new page's, at most the limit), every column, the 80th only when drawn in.
// Its blanks are normalised in the same pass that finds the last row drawn;
// each cell is then copied into the page once, a row at a time.
Page PageOfPicture(DepartedRowStore& departed) {
    const int kept = departed.Rows;
    int rows = 0;
    bool column_80 = false;
    for (int row = 0; row < kept; ++row) {
        const size_t at = static_cast<size_t>(row) * ScreenWidth;
        const RowDrawn drawn = NormalizeRow(departed.Chars.data() + at, departed.Attrs.data() + at);
        if (drawn.Any) rows = row + 1;
        column_80 |= drawn.Last;
    }
    uint8_t screen_chars[ScreenHeight][ScreenWidth], screen_attrs[ScreenHeight][ScreenWidth];
    for (int row = 0; row < ScreenHeight; ++row) {
        const RowDrawn drawn = SplitRow(ScreenCells[row], screen_chars[row], screen_attrs[row]);
        if (drawn.Any) rows = kept + row + 1;
        column_80 |= drawn.Last;
    }
    // At least a new page's rows, which the screen always has.
    rows = std::clamp(rows, MinPageRows, MaxPageRows);
    const size_t columns = column_80 ? MaxPageColumns : MinPageColumns;
    Page page;
    page.Rows = rows;
    page.Columns = static_cast<int>(columns);
    page.Chars.Stride = page.Colors.Stride = page.Columns;
    const size_t size = static_cast<size_t>(rows) * columns;
    // A plane at a time, each departed plane let go once copied, so that a
    // tall page is held no more than once and a half.
    const struct {
        std::vector<uint8_t>& From;
        const uint8_t* Screen;
        std::vector<uint8_t>& To;
    } planes[] = {{departed.Chars, &screen_chars[0][0], page.Chars.Cells},
                  {departed.Attrs, &screen_attrs[0][0], page.Colors.Cells}};
    for (const auto& plane : planes) {
        plane.To.resize(size);
        uint8_t* to = plane.To.data();
        for (int row = 0; row < rows; ++row, to += columns) {
            const bool departed_row = row < kept;
            const size_t at = static_cast<size_t>(departed_row ? row : row - kept) * ScreenWidth;
            std::memcpy(to, (departed_row ? plane.From.data() : plane.Screen) + at, columns);
        }
        std::vector<uint8_t>().swap(plane.From);
    }
    return page;
}

PlayEnd PlayIntoPage(TextFile& file, Page& page, std::optional<SauceRecord>& sauce, bool until_key, bool* rows_cut) {
    FileContent content = ContentOf(file);
    ClearScreenForFile();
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

void ClearScreenForFile() {
    // The screen is cleared in the page's own blank colour; the file's text
    // before any colour code is light grey.
    ConsoleAttr = BlankColor;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    ConsoleAttr = FileStartColor;
}

PlayEnd PlayScreenFilePaced(TextFile& file, int baud) {
    FileContent content = ContentOf(file);
    struct stat st;
    LinePace pace;
    pace.Baud = baud;
    // A file whose size is unknown (not a regular file) takes the time of
    // what is read of it.
    bool sized = fstat(file.Fd, &st) == 0 && S_ISREG(st.st_mode);
    pace.LineBytes = sized ? static_cast<uint64_t>(st.st_size) : UINT64_MAX;
    pace.Picture = std::min(content.Length, pace.LineBytes);
    if (!sized) pace.Picture = pace.LineBytes = 0;  // no spreading: each byte its own time
    pace.StartMs = pace.LastMs = CurrentHost->NowMs();
    LetKeyEndSound(true);
    PlayEnd end = PlayContent(file, content, false, &pace);
    LetKeyEndSound(false);
    // The key that ended it is taken whole, an extended key's scan code too.
    if (end == PlayEnd::StoppedByKey && !KeyBufferEmpty() && PopKey() == 0 && !KeyBufferEmpty()) PopKey();
    return end;
}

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
