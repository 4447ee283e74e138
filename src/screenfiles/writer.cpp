#include "screenfiles/writer.h"

#include <cstring>

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "screenfiles/color_codes.h"

namespace ruzoruda {

TextFile ScreenFile;

namespace {

enum class Format { Ascii, Ansi, Avatar };

Format CurrentFormat() {
    if (UseAvatarColors) return Format::Avatar;
    if (UseAnsiColors) return Format::Ansi;
    return Format::Ascii;
}

uint8_t CellChar(int row, int column) { return Canvas.Chars[row - 1][column - 1]; }
uint8_t CellColor(int row, int column) { return Canvas.Colors[row - 1][column - 1]; }

// A blank on black shows nothing, whatever its foreground.
bool IsPlainBlank(int row, int column) { return CellChar(row, column) == ' ' && CellColor(row, column) < 16; }
bool IsVisible(int row, int column) { return !IsPlainBlank(row, column); }

constexpr uint8_t Esc = 27;
constexpr int ChunkLimit = 200;

// A colour text of at most ten bytes. The writer compares and sends many of
// them per row, so it keeps them in place rather than as ShortTexts.
struct Code {
    uint8_t Length = 0;
    char Bytes[11] = {};

    std::string_view View() const { return {Bytes, Length}; }
    bool operator==(const Code& other) const { return View() == other.View(); }
};

Code MakeCode(std::string_view text) {
    Code code;
    code.Length = static_cast<uint8_t>(text.size() < sizeof code.Bytes ? text.size() : sizeof code.Bytes);
    std::memcpy(code.Bytes, text.data(), code.Length);
    return code;
}

// The colour texts of every attribute (blink dropped) for the switches in
// force, taken once per file from the colour-code operations.
struct ColorTable {
    Code Full[128], Fg[128], Bg[128], Intensity[128];
};

void BuildColorTable(ColorTable& table, Format format) {
    for (int attr = 0; attr < 128; ++attr) {
        uint8_t a = static_cast<uint8_t>(attr);
        table.Full[attr] = MakeCode(ColorCodeText(a).View());
        if (format != Format::Ansi) continue;
        table.Fg[attr] = MakeCode(ForegroundText(a).View());
        table.Bg[attr] = MakeCode(BackgroundText(a).View());
        table.Intensity[attr] = MakeCode(IntensityText(a).View());
    }
}

const Code BlackBackground = MakeCode("\x1b[40m");
const Code NormalIntensity = MakeCode("\x1b[0m");

// The bytes of the current row not yet written, each marked as the
// character of a cell or as part of a code.
struct RowBytes {
    char Bytes[256];
    char IsCell[256];
    int Length = 0;

    void Add(char byte, bool is_cell) {
        if (Length < static_cast<int>(sizeof Bytes)) {
            Bytes[Length] = byte;
            IsCell[Length] = is_cell ? 1 : 0;
            ++Length;
        }
    }
    void AddCode(std::string_view code) {
        for (char byte : code) Add(byte, false);
    }
    std::string_view View() const { return {Bytes, static_cast<size_t>(Length)}; }
};

struct Writer {
    Format Fmt = Format::Ascii;
    ColorTable Table;
    RowBytes Line;
    Code LastFg, LastBg, LastIntensity;
    uint8_t Previous = 0, Current = 0;
};

void AppendCursorForward(std::string& text, int n) {
    text += static_cast<char>(Esc);
    text += '[';
    if (n < 100) {
        if (n >= 10) text += static_cast<char>('0' + n / 10);
        text += static_cast<char>('0' + n % 10);
    } else {
        text += std::to_string(n);
    }
    text += 'C';
}

Code Composed(std::string_view body) {
    char bytes[11];
    bytes[0] = static_cast<char>(Esc);
    bytes[1] = '[';
    std::memcpy(bytes + 2, body.data(), body.size());
    return MakeCode(std::string_view(bytes, body.size() + 2));
}

// Chooses the colour text that brings the terminal from what was last sent
// to the cell's colour, sending only what changed; intensity 0 resets
// everything, so a return to normal intensity carries the colours with it.
void AnsiColorPath(Writer& w, uint8_t attr) {
    const int a = attr & 0x7F;
    const Code& full = w.Table.Full[a];
    const Code& fg = w.Table.Fg[a];
    const Code& bg = w.Table.Bg[a];
    const Code& intensity = w.Table.Intensity[a];
    const bool fg_differs = !(fg == w.LastFg), bg_differs = !(bg == w.LastBg);
    const bool intensity_differs = !(intensity == w.LastIntensity);
    if (!fg_differs && !bg_differs && !intensity_differs) return;

    // FULL is ESC [ i ; 3 f ; 4 b m.
    const char i = full.Bytes[2], f = full.Bytes[5], b = full.Bytes[8];
    const bool normal = i == '0';
    const bool black = (attr & 0x70) == 0;
    const char normal_fg[] = {'0', ';', '3', f, 'm'};
    Code text;
    if (fg_differs && bg_differs && intensity_differs) {
        text = full;
    } else if (fg_differs && bg_differs) {
        const char body[] = {'3', f, ';', '4', b, 'm'};
        text = Composed(std::string_view(body, sizeof body));
    } else if (fg_differs && intensity_differs) {
        const char bright[] = {'1', ';', '3', f, 'm'};
        if (normal)
            text = black ? Composed(std::string_view(normal_fg, sizeof normal_fg)) : full;
        else
            text = Composed(std::string_view(bright, sizeof bright));
    } else if (bg_differs && intensity_differs) {
        const char bright[] = {'1', ';', '4', b, 'm'};
        text = (black || normal) ? full : Composed(std::string_view(bright, sizeof bright));
    } else if (fg_differs) {
        text = fg;
    } else if (bg_differs) {
        text = bg;
    } else if (normal) {
        text = black ? Composed(std::string_view(normal_fg, sizeof normal_fg)) : full;
    } else {
        text = intensity;
    }

    const std::string_view chosen = text.View();
    if (chosen == "\x1b[0;37;40m" || chosen == "\x1b[0;37m" ||
        (chosen == "\x1b[37;40m" && w.LastIntensity == NormalIntensity))
        text = NormalIntensity;

    if (fg_differs) w.LastFg = fg;
    if (bg_differs) w.LastBg = bg;
    if (intensity_differs) w.LastIntensity = intensity;
    w.Line.AddCode(text.View());
}

// Writes the cell at column c; returns the number of cells it covered.
int AnsiCell(Writer& w, int row, int c) {
    const uint8_t ch = CellChar(row, c);
    if (IsPlainBlank(row, c) && w.LastBg == BlackBackground) {
        const int run = BlankRunLength(row, c);
        if (run > 3) {
            std::string move;
            AppendCursorForward(move, run);
            w.Line.AddCode(move);
            return run;
        }
        w.Line.Add(static_cast<char>(ch), true);
        return 1;
    }
    AnsiColorPath(w, w.Current);
    w.Line.Add(static_cast<char>(ch), true);
    return 1;
}

void AvatarCell(Writer& w, uint8_t ch, bool row_start) {
    if (ch == ' ') {
        // A blank's foreground cannot be seen: on the same background it
        // keeps whatever colour the previous cell left in effect.
        if (w.Current < 0x80 && w.Previous < 0x80 && (w.Current & 0x70) == (w.Previous & 0x70))
            w.Current = w.Previous;
        // At the start of a row the colour in effect is whatever the row
        // before left (black background, any foreground). Taking the
        // marker's code 0x16 0x01 0x00 as known there would let a character
        // in colour 0 that follows the blank come out in that foreground.
        w.LastFg = row_start ? Code{} : w.Table.Full[w.Previous & 0x7F];
    }
    const Code& code = w.Table.Full[w.Current & 0x7F];
    if (!(code == w.LastFg)) {
        w.Line.AddCode(code.View());
        w.LastFg = code;
    }
    w.Line.Add(static_cast<char>(ch), true);
}

// is_cell marks the bytes that are characters of cells (non-zero).
std::string CompressMarked(const char* bytes, const char* is_cell, size_t length) {
    std::string out;
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        if (!is_cell[i]) {
            out += bytes[i++];
            continue;
        }
        const uint8_t ch = static_cast<uint8_t>(bytes[i]);
        size_t j = i + 1;
        while (j < length && is_cell[j] && static_cast<uint8_t>(bytes[j]) == ch && j - i < 255) ++j;
        const size_t run = j - i;
        if (run >= 3 && ch >= 32 && ch <= 254) {
            out += static_cast<char>(0x19);
            out += static_cast<char>(ch);
            out += static_cast<char>(run);
        } else {
            out.append(bytes + i, run);
        }
        i = j;
    }
    return out;
}

void WriteOut(std::string_view bytes) {
    if (!bytes.empty()) WriteFileText(ScreenFile, bytes);
}

void FlushChunk(Writer& w, bool row_ends) {
    if (w.Fmt == Format::Ansi)
        WriteOut(OptimizeAnsiText(w.Line.View(), row_ends));
    else
        WriteOut(w.Line.View());
    w.Line.Length = 0;
}

void WriteRow(Writer& w, int row, int last_row) {
    w.Line.Length = 0;
    if (w.Fmt == Format::Avatar) w.Current = 0x80;
    const int last_column = LastUsedColumn(row);
    int c = 1;
    while (c <= last_column) {
        const uint8_t ch = CellChar(row, c);
        w.Previous = w.Current;
        w.Current = CellColor(row, c);
        int covered = 1;
        switch (w.Fmt) {
            case Format::Ascii: w.Line.Add(static_cast<char>(ch), true); break;
            case Format::Ansi: covered = AnsiCell(w, row, c); break;
            case Format::Avatar: AvatarCell(w, ch, c == 1); break;
        }
        c += covered;
        if (w.Line.Length > ChunkLimit) FlushChunk(w, c > last_column);
    }

    const bool is_last = row == last_row;
    std::string text;
    if (w.Fmt == Format::Ansi) {
        text = OptimizeAnsiText(w.Line.View(), true);
        if (!is_last && w.Current > 15) {
            text += "\x1b[40m";
            w.LastBg = BlackBackground;
            w.LastFg = Code{};
            w.LastIntensity = Code{};
        }
    } else if (w.Fmt == Format::Avatar) {
        if (!is_last && w.Current > 15) {
            w.Line.AddCode(std::string_view("\x16\x01\x00", 3));
            w.LastFg = w.LastBg = w.LastIntensity = Code{};
        }
        text = CompressMarked(w.Line.Bytes, w.Line.IsCell, static_cast<size_t>(w.Line.Length));
    } else {
        text.assign(w.Line.View());
    }
    w.Line.Length = 0;

    if (!is_last)
        text += "\r\n";
    else if (w.Current > 15 && w.Fmt == Format::Ansi)
        text += "\x1b[0m";
    else if (w.Current > 15 && w.Fmt == Format::Avatar)
        text.append("\x16\x01\x00", 3);
    WriteOut(text);
}

void ShowFileError(const char* message) {
    Pause(200);
    WriteCodes("\x07");
    ShortText text("\x1b[24;1H");
    Append(text, message);
    WriteCodes(text);
    Pause(700);
    RepaintPromptRow();
}

}  // namespace

int LastUsedRow() {
    for (int row = PageRows; row >= 1; --row)
        for (int column = 1; column <= PageColumns; ++column)
            if (IsVisible(row, column)) return row;
    return 0;
}

int LastUsedColumn(int row) {
    if (row < 1 || row > PageRows) return 0;
    const bool ascii = CurrentFormat() == Format::Ascii;
    for (int column = PageColumns; column >= 1; --column)
        if (ascii ? CellChar(row, column) != ' ' : IsVisible(row, column)) return column;
    return 0;
}

int BlankRunLength(int row, int c) {
    if (row < 1 || row > PageRows || c < 1) return 0;
    int n = 0;
    while (c + n <= PageColumns && IsPlainBlank(row, c + n)) ++n;
    return n;
}

int BlankRunStart(int row, int c) {
    if (CurrentFormat() == Format::Avatar || row < 1 || row > PageRows || c < 1) return 0;
    for (int column = c; column <= PageColumns; ++column)
        if (BlankRunLength(row, column) > 3) return column;
    return 0;
}

std::string OptimizeAnsiText(std::string_view text, bool row_ends) {
    // Pass 1: blanks after a bare ESC [40m are held back and sent as one
    // cursor move, which needs no colour at all.
    std::string moved;
    moved.reserve(text.size() + 16);
    char sequence[8];
    int sequence_length = 0;  // of the last sequence begun; 0 = none yet
    bool in_sequence = false;
    int held = 0;
    auto last_is_black_background = [&] {
        return !in_sequence && std::string_view(sequence, static_cast<size_t>(sequence_length > 8 ? 0 : sequence_length)) ==
                                   BlackBackground.View();
    };
    for (char x : text) {
        if (x == ' ' && last_is_black_background()) {
            ++held;
            continue;
        }
        if (held > 0) {
            AppendCursorForward(moved, held);
            held = 0;
        }
        if (x == Esc) {
            in_sequence = true;
            sequence[0] = x;
            sequence_length = 1;
        } else if (in_sequence) {
            if (sequence_length < 8) sequence[sequence_length] = x;
            if (sequence_length < 9) ++sequence_length;
            if (x == 'm' || x == 'C') in_sequence = false;
        }
        moved += x;
    }
    if (held > 0 && !row_ends) AppendCursorForward(moved, held);

    // Pass 2: a reset right after another reset changes nothing.
    std::string out;
    out.reserve(moved.size());
    size_t start = 0;
    in_sequence = false;
    bool previous_was_reset = false;
    for (char x : moved) {
        out += x;
        if (x == Esc) {
            in_sequence = true;
            start = out.size() - 1;
        } else if (in_sequence && (x == 'm' || x == 'C')) {
            in_sequence = false;
            const bool reset = std::string_view(out).substr(start) == NormalIntensity.View();
            if (reset && previous_was_reset) out.resize(start);
            previous_was_reset = reset;
        }
    }
    return out;
}

std::string CompressAvatarRuns(std::string_view text) {
    std::string is_cell(text.size(), '\1');
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == 0x16 && text[i + 1] == 0x01) {
            is_cell[i] = is_cell[i + 1] = is_cell[i + 2] = '\0';
            i += 2;
        }
    return CompressMarked(text.data(), is_cell.data(), text.size());
}

void ReportWriteFailure() { ShowFileError("Error: Cannot write file, nothing was saved!"); }

bool WriteScreenFile() {
    RewriteFile(ScreenFile);
    if (LastIoResult() != 0) {
        ShowFileError("Error: Cannot create/rewrite file!");
        return false;
    }
    static Writer w;  // about 6 KB of colour texts: kept off the stack
    w = Writer{};
    w.Fmt = CurrentFormat();
    BuildColorTable(w.Table, w.Fmt);
    w.LastBg = BlackBackground;
    const int last_row = LastUsedRow();
    for (int row = 1; row <= last_row; ++row) WriteRow(w, row, last_row);
    if (ScreenFile.WriteError) {
        CloseFile(ScreenFile);
        ReportWriteFailure();
        return false;
    }
    return true;
}

bool FinishScreenFile() {
    if (CloseFile(ScreenFile)) return true;
    ReportWriteFailure();
    return false;
}

}  // namespace ruzoruda
