#include "screenfiles/writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screenfiles/color_codes.h"

namespace ruzoruda {

// OptimizeAnsiText appending to out.
void OptimizeAnsiInto(std::string& out, std::string_view text, bool row_ends);

namespace {

using Format = SaveFormat;

uint8_t CellChar(const Page& page, int row, int column) { return page.Chars[row - 1][column - 1]; }
uint8_t CellColor(const Page& page, int row, int column) { return page.Colors[row - 1][column - 1]; }

bool IsVisible(const Page& page, int row, int column) { return !IsPlainBlank(page, row, column); }

constexpr uint8_t Esc = 27;
constexpr int ChunkLimit = 200;
// AVATAR: the previous colour at the start of a row, a marker of no colour
// and no background group, taken as the code 0x16 0x01 0x00.
constexpr int RowStart = 0x100;

template <size_t N>
bool IsText(std::string_view text, const char (&literal)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

// A colour text of at most ten bytes. The writer compares and sends many of
// them per row, so it keeps them in place rather than as ShortTexts.
struct Code {
    uint8_t Length = 0;
    char Bytes[16] = {};  // room to be copied sixteen bytes at a time

    std::string_view View() const { return {Bytes, Length}; }
    // The bytes past Length are always zero, so the whole array compares.
    bool operator==(const Code& other) const {
        return Length == other.Length && std::memcmp(Bytes, other.Bytes, sizeof Bytes) == 0;
    }
};

Code MakeCode(std::string_view text) {
    Code code;
    code.Length = static_cast<uint8_t>(text.size() < sizeof code.Bytes ? text.size() : sizeof code.Bytes);
    std::memcpy(code.Bytes, text.data(), code.Length);
    return code;
}

// The colour texts of every attribute for the switches in force, taken
// once per file from the colour-code operations (the partial ANSI texts
// have no blink; the ANSI writer adds it).
// Each text also has a key, equal for equal texts, so that the writer can
// compare what it would send with what it sent by a number.
using Key = uint16_t;
struct ColorTable {
    Code Full[256], Fg[256], Bg[256], Intensity[256];
    Key FullKey[256], FgKey[256], BgKey[256], IntensityKey[256];
    Key BlackBackgroundKey = 0xFFFE;  // of ESC [40m among the background texts
    Key NormalIntensityKey = 0xFFFE;  // of ESC [0m among the intensity texts
};

constexpr Key NoneSent = 0xFFFF;

void Keys(const Code (&texts)[256], Key (&keys)[256]) {
    for (int a = 0; a < 256; ++a) {
        keys[a] = static_cast<Key>(a);
        for (int b = 0; b < a; ++b)
            if (texts[b] == texts[a]) {
                keys[a] = keys[b];
                break;
            }
    }
}

void BuildColorTable(ColorTable& table, Format format) {
    const ColorSwitches switches = SwitchesOf(format);
    for (int attr = 0; attr < 256; ++attr) {
        uint8_t a = static_cast<uint8_t>(attr);
        table.Full[attr] = MakeCode(ColorCodeText(a, switches).View());
        if (format != Format::Ansi) continue;
        table.Fg[attr] = MakeCode(ForegroundText(a, switches).View());
        table.Bg[attr] = MakeCode(BackgroundText(a, switches).View());
        table.Intensity[attr] = MakeCode(IntensityText(a, switches).View());
    }
    Keys(table.Full, table.FullKey);
    Keys(table.Fg, table.FgKey);
    Keys(table.Bg, table.BgKey);
    Keys(table.Intensity, table.IntensityKey);
    for (int a = 255; a >= 0; --a) {
        if (table.Bg[a].View() == "\x1b[40m") table.BlackBackgroundKey = table.BgKey[a];
        if (table.Intensity[a].View() == "\x1b[0m") table.NormalIntensityKey = table.IntensityKey[a];
    }
}

// The texts depend on nothing but the switches, so each format's table is
// made once.
const ColorTable& TableFor(Format format) {
    static ColorTable tables[3];
    static bool built[3] = {};
    const int index = static_cast<int>(format);
    if (!built[index]) {
        BuildColorTable(tables[index], format);
        built[index] = true;
    }
    return tables[index];
}

const Code NormalIntensity = MakeCode("\x1b[0m");

// The bytes of the current row not yet written, each marked as the
// character of a cell or as part of a code.
struct RowBytes {
    static constexpr int Capacity = 256;
    char Bytes[Capacity + 16];
    char IsCell[Capacity + 16];
    int Length = 0;

    void Add(char byte, bool is_cell) {
        if (Length < Capacity) {
            Bytes[Length] = byte;
            IsCell[Length] = is_cell ? 1 : 0;
            ++Length;
        }
    }
    void AddCode(std::string_view code) {
        size_t room = static_cast<size_t>(Capacity - Length);
        size_t n = code.size() < room ? code.size() : room;
        std::memcpy(Bytes + Length, code.data(), n);
        std::memset(IsCell + Length, 0, n);
        Length += static_cast<int>(n);
    }
    // A colour text of at most sixteen bytes from a place where sixteen can
    // be read: one fixed-size copy, which is what makes it quick.
    void AddShortCode(const char* code, size_t n) {
        if (Length + 16 > Capacity) return AddCode(std::string_view(code, n));
        std::memcpy(Bytes + Length, code, 16);
        std::memset(IsCell + Length, 0, 16);
        Length += static_cast<int>(n);
    }
    std::string_view View() const { return {Bytes, static_cast<size_t>(Length)}; }
};

struct Writer {
    const Page* P = nullptr;
    ScreenOutput Output;
    Format Fmt = Format::Ascii;
    const ColorTable* Table = nullptr;
    RowBytes Line;
    // What was last sent, as keys of the colour table: the texts
    // LastFg, LastBg and LastIntensity. NoneSent when nothing was.
    Key LastFg = NoneSent, LastBg = NoneSent, LastIntensity = NoneSent;
    // ANSI: blink is on on the terminal. A file starts without it, and
    // pages without blinking cells never turn it on.
    bool LastBlink = false;
    // The colour of the previous and the current cell; RowStart in
    // AVATAR format at the start of a row.
    int Previous = 0, Current = 0;
    std::string Out;
    uint64_t BytesOut = 0;  // handed to the output so far
    // The row is written whole, every blank as itself: the clean-up that
    // turns blanks into cursor moves, or drops them at the row's end, is
    // left out.
    bool WholeRow = false;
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

// The colour text that brings the terminal from what was last sent to the
// colour a (no blink), sending only what changed; intensity 0 resets
// everything, so a return to normal intensity carries the colours with it.
// Its length, 0 when nothing changed; the text goes to out, sixteen bytes
// copied at once.
size_t AnsiColorText(Writer& w, int a, char (&out)[16]) {
    const uint8_t attr = static_cast<uint8_t>(a);
    const Code& full = w.Table->Full[a];
    const Code& fg = w.Table->Fg[a];
    const Code& bg = w.Table->Bg[a];
    const Code& intensity = w.Table->Intensity[a];
    const ColorTable& t = *w.Table;
    const bool fg_differs = t.FgKey[a] != w.LastFg, bg_differs = t.BgKey[a] != w.LastBg;
    const bool intensity_differs = t.IntensityKey[a] != w.LastIntensity;
    if (!fg_differs && !bg_differs && !intensity_differs) return 0;

    // FULL is ESC [ i ; 3 f ; 4 b m.
    const char i = IntensityDigit(attr), f = ForegroundDigit(attr), b = BackgroundDigit(attr);
    const bool normal = i == '0';
    const bool black = (attr & 0x70) == 0;
    // The texts composed here, ESC [ then the body; grey on black spelled
    // out in full is only a reset, and so is grey on black in normal
    // intensity when the intensity in effect is already normal.
    const char fg_and_bg[16] = {Esc, '[', '3', f, ';', '4', b, 'm'};
    const char normal_fg[16] = {Esc, '[', '0', ';', '3', f, 'm'};
    const char bright_fg[16] = {Esc, '[', '1', ';', '3', f, 'm'};
    const char bright_bg[16] = {Esc, '[', '1', ';', '4', b, 'm'};
    const bool grey = f == '7';
    const bool grey_on_black = grey && b == '0';
    std::string_view text;
    auto use = [&](const char* bytes, size_t length) { text = std::string_view(bytes, length); };
    auto use_full = [&] {
        if (normal && grey_on_black)
            text = NormalIntensity.View();
        else
            text = full.View();
    };
    auto use_normal_fg = [&] {
        if (grey)
            text = NormalIntensity.View();
        else
            use(normal_fg, 7);
    };
    if (fg_differs && bg_differs && intensity_differs) {
        use_full();
    } else if (fg_differs && bg_differs) {
        if (grey_on_black && w.LastIntensity == t.NormalIntensityKey)
            text = NormalIntensity.View();
        else
            use(fg_and_bg, 8);
    } else if (fg_differs && intensity_differs) {
        if (!normal)
            use(bright_fg, 7);
        else if (black)
            use_normal_fg();
        else
            use_full();
    } else if (bg_differs && intensity_differs) {
        if (black || normal)
            use_full();
        else
            use(bright_bg, 7);
    } else if (fg_differs) {
        text = fg.View();
    } else if (bg_differs) {
        text = bg.View();
    } else if (!normal) {
        text = intensity.View();
    } else if (black) {
        use_normal_fg();
    } else {
        use_full();
    }

    if (fg_differs) w.LastFg = t.FgKey[a];
    if (bg_differs) w.LastBg = t.BgKey[a];
    if (intensity_differs) w.LastIntensity = t.IntensityKey[a];
    // Every text here lies in an array of sixteen bytes.
    std::memcpy(out, text.data(), sizeof out);
    return text.size();
}

// The colour path of a cell, blink included. Blink is turned on with a 5 in
// every colour text of a blinking cell (so that no bare ESC [40m or ESC [0m
// stands before blinking blanks, which the clean-up would otherwise make
// cursor moves or drop), and off only by a reset: ESC [0;...m spells the
// whole colour again, and every reader knows it.
void AnsiColorPath(Writer& w, uint8_t attr) {
    const int a = attr & 0x7F;
    const bool blink = attr & 0x80;
    if (!blink && w.LastBlink) {
        const ColorTable& t = *w.Table;
        w.LastBlink = false;
        w.LastFg = t.FgKey[a];
        w.LastBg = t.BgKey[a];
        w.LastIntensity = t.IntensityKey[a];
        if (a == 0x07) return w.Line.AddShortCode(NormalIntensity.Bytes, NormalIntensity.Length);
        char reset[16] = {Esc, '[', '0', ';'};
        std::string_view full = t.Full[a].View();  // ESC [ i ; 3 f ; 4 b m
        if (IntensityDigit(attr) == '1') {
            std::memcpy(reset + 4, full.data() + 2, full.size() - 2);
            return w.Line.AddShortCode(reset, full.size() + 2);
        }
        return w.Line.AddShortCode(full.data(), full.size());
    }
    char text[16];
    size_t n = AnsiColorText(w, a, text);
    if (!blink) {
        if (n > 0) w.Line.AddShortCode(text, n);
        return;
    }
    if (n == 0 && w.LastBlink) return;
    if (n == 0) {
        text[0] = static_cast<char>(Esc);
        text[1] = '[';
        n = 2;
    } else {
        // The text without its m, then ;5m (at most ten bytes become twelve).
        text[n - 1] = ';';
    }
    text[n++] = '5';
    text[n++] = 'm';
    w.LastBlink = true;
    w.Line.AddShortCode(text, n);
}

// Writes the cell at column c; returns the number of cells it covered. A
// literal cell is written as its character even where a cursor move would
// do.
int AnsiCell(Writer& w, int row, int c, bool literal) {
    const uint8_t ch = CellChar(*w.P, row, c);
    if (IsPlainBlank(*w.P, row, c) && w.LastBg == w.Table->BlackBackgroundKey && !w.LastBlink) {
        if (literal) {
            w.Line.Add(static_cast<char>(ch), true);
            return 1;
        }
        const int run = BlankRunLength(*w.P, row, c);
        if (run > 3) {
            std::string move;
            AppendCursorForward(move, run);
            w.Line.AddCode(move);
            return run;
        }
        w.Line.Add(static_cast<char>(ch), true);
        return 1;
    }
    AnsiColorPath(w, static_cast<uint8_t>(w.Current));
    w.Line.Add(static_cast<char>(ch), true);
    return 1;
}

// The bytes an AVATAR player would take for a code: written as a repeat of
// one, which shows the byte as its glyph. (BEL, BS, TAB, LF, FF and CR are
// acted on even there; the editor never puts them into a page.)
bool NeedsAvatarRepeat(uint8_t ch) { return ch == 0x16 || ch == 0x19 || ch == 0x1A || ch == 0x1B; }

void AvatarCell(Writer& w, uint8_t ch) {
    if (ch == ' ') {
        // A blank's foreground cannot be seen: on the same background it
        // keeps whatever colour the previous cell left in effect.
        if (w.Current < 0x80 && w.Previous < 0x80 && (w.Current & 0x70) == (w.Previous & 0x70)) w.Current = w.Previous;
        // The previous cell's colour is taken as the one in effect; at the
        // start of a row that is the marker RowStart, whose code is 0x16 0x01
        // 0x00. Only a character drawn black on black can then come out in
        // another colour, and that one cannot be seen.
        w.LastFg = w.Table->FullKey[w.Previous == RowStart ? 0 : w.Previous];
    }
    const int a = w.Current;
    if (w.Table->FullKey[a] != w.LastFg) {
        w.Line.AddShortCode(w.Table->Full[a].Bytes, w.Table->Full[a].Length);
        w.LastFg = w.Table->FullKey[a];
    }
    if (NeedsAvatarRepeat(ch)) {
        const char repeat[3] = {0x19, static_cast<char>(ch), 0x01};
        w.Line.AddCode(std::string_view(repeat, 3));
        return;
    }
    w.Line.Add(static_cast<char>(ch), true);
}

// is_cell marks the bytes that are characters of cells (non-zero).
void CompressMarked(std::string& out, const char* bytes, const char* is_cell, size_t length) {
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
}

// The bytes ready for the output. They are handed on in blocks rather than
// chunk by chunk; the output is the same either way.
constexpr size_t OutputBlock = 8192;

void Send(Writer& w, std::string_view bytes) {
    if (w.Output.Bytes) w.Output.Bytes->append(bytes);
    if (w.Output.File) WriteFileText(*w.Output.File, bytes);
}

void WriteOut(Writer& w) {
    w.BytesOut += w.Out.size();
    Send(w, w.Out);
    w.Out.clear();
}

void FlushChunk(Writer& w, bool row_ends) {
    if (w.Fmt == Format::Ansi && !w.WholeRow)
        OptimizeAnsiInto(w.Out, w.Line.View(), row_ends);
    else
        w.Out.append(w.Line.View());
    w.Line.Length = 0;
    if (w.Out.size() >= OutputBlock) WriteOut(w);
}

// A row drawn up to the screen's last column needs no line end: a terminal
// that wraps at once is at the next row already, and one that wraps late
// goes there with the next character. So that there is one, the row after it
// begins with a character, never a cursor move or a line end. A terminal
// that wraps at once and scrolls there brings the new row in with the
// colour of that last cell; after one on a coloured background the next row
// is written whole, every cell as itself, so that none keeps that colour.
enum class RowEnd {
    LineEnd,          // CR LF, or the file's end
    Wrapped,          // full, its last cell on black
    WrappedInColour,  // full, its last cell on a coloured background or blinking
};

// Writes a row after one that ended as previous; says how this one ends.
RowEnd WriteRow(Writer& w, int row, int last_row, RowEnd previous) {
    w.Line.Length = 0;
    if (w.Fmt == Format::Avatar) w.Current = RowStart;
    const bool after_full_row = previous != RowEnd::LineEnd;
    const bool whole = previous == RowEnd::WrappedInColour && w.Fmt != Format::Ascii;
    const int last_column = whole ? w.P->Columns : LastUsedColumn(*w.P, w.Fmt, row);
    const bool full = last_column >= FullRowColumns;
    w.WholeRow = whole;
    if (after_full_row && last_column == 0) w.Line.Add(' ', true);
    int c = 1;
    while (c <= last_column) {
        const uint8_t ch = CellChar(*w.P, row, c);
        w.Previous = w.Current;
        w.Current = CellColor(*w.P, row, c);
        int covered = 1;
        switch (w.Fmt) {
            case Format::Ascii: w.Line.Add(static_cast<char>(ch), true); break;
            case Format::Ansi: covered = AnsiCell(w, row, c, whole || (after_full_row && c == 1)); break;
            case Format::Avatar: AvatarCell(w, ch); break;
        }
        c += covered;
        if (w.Line.Length > ChunkLimit) FlushChunk(w, c > last_column);
    }

    const bool is_last = row == last_row;
    if (w.Fmt == Format::Ansi) {
        if (w.WholeRow)
            w.Out.append(w.Line.View());
        else
            OptimizeAnsiInto(w.Out, w.Line.View(), true);
        if (!is_last && w.Current > 15) {
            // Blink must not run on into the next row's blanks: a reset
            // ends it with the background.
            w.Out += w.LastBlink ? "\x1b[0m" : "\x1b[40m";
            w.LastBlink = false;
            w.LastBg = w.Table->BlackBackgroundKey;
            w.LastFg = NoneSent;
            w.LastIntensity = NoneSent;
        }
    } else if (w.Fmt == Format::Avatar) {
        if (!is_last && w.Current > 15) {
            w.Line.AddCode(std::string_view("\x16\x01\x00", 3));
            w.LastFg = w.LastBg = w.LastIntensity = NoneSent;
        }
        CompressMarked(w.Out, w.Line.Bytes, w.Line.IsCell, static_cast<size_t>(w.Line.Length));
    } else {
        w.Out.append(w.Line.View());
    }
    w.Line.Length = 0;

    if (!is_last) {
        if (!full) w.Out += "\r\n";
    } else if (w.Current > 15 && w.Fmt == Format::Ansi)
        w.Out += "\x1b[0m";
    else if (w.Current > 15 && w.Fmt == Format::Avatar)
        w.Out.append("\x16\x01\x00", 3);
    if (w.Out.size() >= OutputBlock) WriteOut(w);
    if (!full) return RowEnd::LineEnd;
    // Blink, which the row that comes in would take too, counts as colour.
    return (CellColor(*w.P, row, last_column) & 0xF0) != 0 ? RowEnd::WrappedInColour : RowEnd::Wrapped;
}

// The page's SAUCE record after the content, brought up to date: the size
// and date, and the type and size of the file now written.
// The record gives the page's size, the width and height a reader of the
// file sets its screen to: the rows, and 80 columns for a page of 79 as for
// one of 80 (a page of 79 is drawn for an 80-column screen).
void AppendSauce(Writer& w, const SauceRecord& sauce) {
    SauceRecord record = sauce;
    record.FileSize = static_cast<uint32_t>(std::min<uint64_t>(w.BytesOut, UINT32_MAX));
    std::string today = SauceToday();
    if (!today.empty()) record.Date = today;
    record.DataType = SauceCharacterData;
    record.FileType = w.Fmt == Format::Ansi     ? SauceAnsiFile
                      : w.Fmt == Format::Avatar ? SauceAvatarFile
                                                : SauceAsciiFile;
    record.TInfo[0] = static_cast<uint16_t>(std::max(w.P->Columns, FullRowColumns));
    record.TInfo[1] = static_cast<uint16_t>(w.P->Rows);
    Send(w, SauceTrailer(record));
}

}  // namespace

int LastUsedRow(const Page& page) {
    for (int row = page.Rows; row >= 1; --row)
        for (int column = 1; column <= page.Columns; ++column)
            if (IsVisible(page, row, column)) return row;
    return 0;
}

int LastUsedColumn(const Page& page, SaveFormat format, int row) {
    if (row < 1 || row > page.Rows) return 0;
    const bool ascii = format == Format::Ascii;
    for (int column = page.Columns; column >= 1; --column)
        if (ascii ? CellChar(page, row, column) != ' ' : IsVisible(page, row, column)) return column;
    return 0;
}

int BlankRunLength(const Page& page, int row, int c) {
    if (row < 1 || row > page.Rows || c < 1) return 0;
    int n = 0;
    while (c + n <= page.Columns && IsPlainBlank(page, row, c + n)) ++n;
    return n;
}

int BlankRunStart(const Page& page, SaveFormat format, int row, int c) {
    if (format == Format::Avatar || row < 1 || row > page.Rows || c < 1) return 0;
    for (int column = c; column <= page.Columns; ++column)
        if (BlankRunLength(page, row, column) > 3) return column;
    return 0;
}

std::string OptimizeAnsiText(std::string_view text, bool row_ends) {
    std::string out;
    OptimizeAnsiInto(out, text, row_ends);
    return out;
}

void OptimizeAnsiInto(std::string& out, std::string_view text, bool row_ends) {
    // Both passes in one walk over the text, sequence by sequence: pass 1
    // holds back blanks that follow a bare ESC [40m and sends them as one
    // cursor move, which needs no colour at all; pass 2 drops a reset that
    // follows another reset with only characters between. The moves pass 1
    // puts in are sequences that pass 2 sees.
    bool after_black_background = false;  // the last sequence seen is ESC [40m
    bool previous_was_reset = false;      // the last sequence written is ESC [0m
    int held = 0;
    auto send_held = [&] {
        if (held == 0) return;
        AppendCursorForward(out, held);
        held = 0;
        previous_was_reset = false;
    };
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        size_t esc = i;
        while (esc < n && text[esc] != Esc) ++esc;  // stretches are short: no call
        if (after_black_background) {
            for (size_t k = i; k < esc; ++k) {
                if (text[k] == ' ') {
                    ++held;
                } else {
                    send_held();
                    out += text[k];
                }
            }
        } else {
            out.append(text.substr(i, esc - i));
        }
        if (esc == n) break;
        send_held();
        size_t k = esc + 1;
        while (k < n && text[k] != 'm' && text[k] != 'C' && text[k] != Esc) ++k;
        after_black_background = false;
        if (k == n || text[k] == Esc) {
            // Never completed: its bytes are only characters to both passes.
            out.append(text.substr(esc, k - esc));
            i = k;
            continue;
        }
        const std::string_view sequence = text.substr(esc, k + 1 - esc);
        const bool reset = IsText(sequence, "\x1b[0m");
        if (!(reset && previous_was_reset)) out.append(sequence);
        previous_was_reset = reset;
        after_black_background = IsText(sequence, "\x1b[40m");
        i = k + 1;
    }
    if (!row_ends) send_held();
}

std::string CompressAvatarRuns(std::string_view text) {
    std::string is_cell(text.size(), '\1');
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == 0x16 && text[i + 1] == 0x01 && i + 2 < text.size()) {
            is_cell[i] = is_cell[i + 1] = is_cell[i + 2] = '\0';
            i += 2;
        } else if (text[i] == 0x16 && text[i + 1] == 0x02) {
            is_cell[i] = is_cell[i + 1] = '\0';
            i += 1;
        }
    std::string out;
    CompressMarked(out, text.data(), is_cell.data(), text.size());
    return out;
}

WriteResult WriteScreen(const Page& page, const SauceRecord* sauce, SaveFormat format, ScreenOutput out) {
    if (out.File) {
        RewriteFile(*out.File);
        if (LastIoResult() != 0) return WriteResult::CannotCreate;
    }
    Writer w;
    w.P = &page;
    w.Output = out;
    w.Fmt = format;
    w.Table = &TableFor(w.Fmt);
    w.LastBg = w.Table->BlackBackgroundKey;
    const int last_row = LastUsedRow(page);
    w.Out.reserve(OutputBlock + 512);
    RowEnd previous = RowEnd::LineEnd;
    for (int row = 1; row <= last_row; ++row) previous = WriteRow(w, row, last_row, previous);
    WriteOut(w);
    if (sauce) AppendSauce(w, *sauce);
    if (!out.File) return WriteResult::Written;
    // A file the writer gave up on must not replace what stood under the name.
    if (out.File->WriteError) {
        CloseFile(*out.File);
        return WriteResult::CannotWrite;
    }
    return CloseFile(*out.File) ? WriteResult::Written : WriteResult::CannotWrite;
}

}  // namespace ruzoruda
