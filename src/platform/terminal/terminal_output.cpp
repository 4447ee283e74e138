#include "platform/terminal/terminal_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/pc_colors.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/text_helpers.h"

namespace ruzoruda {

namespace {

constexpr uint32_t Vga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

int Fg(uint8_t attr) { return attr & 0x0F; }
// Bit 7 is blink, or the bright half of the background when the display's
// blink switch says so; a terminal then never blinks.
int Bg(const TerminalCaps& caps, uint8_t attr) {
    return ((attr >> 4) & 0x07) | (caps.BrightBackgrounds && (attr & 0x80) ? 8 : 0);
}
bool Blink(const TerminalCaps& caps, uint8_t attr) { return !caps.BrightBackgrounds && (attr & 0x80); }

void AppendRgb(std::string& out, uint32_t rgb) {
    AppendDecimal(out, static_cast<int>(rgb >> 16));
    out += ';';
    AppendDecimal(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    AppendDecimal(out, static_cast<int>(rgb & 0xFF));
}

void AddSeparator(std::string& params) {
    if (!params.empty()) params += ';';
}

// One colour of the pen: the foreground (SGR 30-37, 90-97, 38) or the
// background (SGR 40-47, 48) in the form the terminal takes.
void AppendColour(const TerminalCaps& caps, int colour, bool foreground, std::string& params) {
    AddSeparator(params);
    switch (caps.Colors) {
        case ColorMode::TrueColor:
            params += foreground ? "38;2;" : "48;2;";
            AppendRgb(params, Vga[colour]);
            break;
        case ColorMode::Palette256:
            params += foreground ? "38;5;" : "48;5;";
            AppendDecimal(params, Nearest256(Vga[colour]));
            break;
        case ColorMode::Ansi16:
        case ColorMode::Monochrome:
            if (colour >= 8 && (!foreground || !caps.BrightByBold))
                AppendDecimal(params, (foreground ? 90 : 100) + SwapAnsiPcColor(colour - 8));
            else
                AppendDecimal(params, (foreground ? 30 : 40) + SwapAnsiPcColor(colour));
            break;
    }
}

void AppendForeground(const TerminalCaps& caps, int colour, std::string& params) {
    AppendColour(caps, colour, true, params);
}

void AppendBackground(const TerminalCaps& caps, int colour, std::string& params) {
    AppendColour(caps, colour, false, params);
}

bool Bold16(const TerminalCaps& caps, uint8_t attr) {
    return caps.Colors == ColorMode::Ansi16 && caps.BrightByBold && Fg(attr) >= 8;
}

// A monochrome adapter shows an attribute as one of a few styles.
std::string MonochromeParams(const TerminalCaps& caps, uint8_t attr) {
    std::string params = "0";
    int fg = Fg(attr) & 7, bg = Bg(caps, attr) & 7;
    if (bg == 7 && fg == 0)
        params += ";7";
    else if (fg == 0 && bg == 0)
        params += ";8";
    else if (fg == 1 && bg == 0)
        params += ";4";
    if (attr & 0x08) params += ";1";
    if (Blink(caps, attr)) params += ";5";
    return params;
}

// The SGR parameters that take the pen to attr.
std::string TransitionParams(const TerminalCaps& caps, const TerminalPen& pen, uint8_t attr) {
    if (caps.Colors == ColorMode::Monochrome) return MonochromeParams(caps, attr);
    std::string params;
    if (!pen.Known) {
        params = "0";
        if (Bold16(caps, attr)) params += ";1";
        if (Blink(caps, attr)) params += ";5";
        AppendForeground(caps, Fg(attr), params);
        AppendBackground(caps, Bg(caps, attr), params);
        return params;
    }
    bool bold_was = Bold16(caps, pen.Attr), bold_now = Bold16(caps, attr);
    if (bold_was != bold_now) {
        AddSeparator(params);
        params += bold_now ? "1" : "22";
    }
    if (Blink(caps, pen.Attr) != Blink(caps, attr)) {
        AddSeparator(params);
        params += Blink(caps, attr) ? "5" : "25";
    }
    bool fg_differs = caps.Colors == ColorMode::Ansi16
                          ? (Fg(pen.Attr) & (caps.BrightByBold ? 7 : 15)) != (Fg(attr) & (caps.BrightByBold ? 7 : 15))
                          : Fg(pen.Attr) != Fg(attr);
    if (fg_differs) AppendForeground(caps, Fg(attr), params);
    if (Bg(caps, pen.Attr) != Bg(caps, attr)) AppendBackground(caps, Bg(caps, attr), params);
    return params;
}

void SetPen(const TerminalCaps& caps, TerminalPen& pen, uint8_t attr, std::string& out) {
    if (pen.Known && pen.Attr == attr) return;
    std::string params = TransitionParams(caps, pen, attr);
    if (!params.empty()) {
        out += "\x1b[";
        out += params;
        out += 'm';
    }
    pen.Known = true;
    pen.Attr = attr;
}

// Two attributes draw a blank cell alike only when they are the same: a
// blank's foreground shows as well (a block cursor over it takes that
// colour, an underline shows under it), and the terminal's cells are to be
// the screen's exactly, not merely look alike. Reusing the pen of another
// foreground for a run of blanks saved a few bytes a repaint and left
// row 24 in the prompt's yellow after the picker.
bool BlankAlike(const TerminalCaps&, uint8_t a, uint8_t b) { return a == b; }

std::string Csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) AppendDecimal(s, n);
    s += final;
    return s;
}

std::string CursorAddress(int x, int y) {
    std::string s = "\x1b[";
    if (y != 1 || x != 1) AppendDecimal(s, y);
    if (x != 1) {
        s += ';';
        AppendDecimal(s, x);
    }
    s += 'H';
    return s;
}

std::string HorizontalMove(int from, int to) {
    if (from == to) return "";
    if (to == 1) return "\r";
    std::string best = from < to ? Csi(to - from, 'C') : Csi(from - to, 'D');
    std::string absolute = "\x1b[";
    AppendDecimal(absolute, to);
    absolute += 'G';
    return absolute.size() < best.size() ? absolute : best;
}

// The shortest bytes that move the cursor from (cx, cy) to (x, y); an
// unknown position (0) can only be left by an absolute address.
std::string CursorMove(int cx, int cy, int x, int y) {
    if (cx == x && cy == y) return "";
    std::string best = CursorAddress(x, y);
    if (cx == 0 || cy == 0) return best;
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (cy == y) {
        consider(HorizontalMove(cx, x));
    } else if (y > cy) {
        // LF keeps the column while output processing is off.
        if (y - cy <= 3) consider(std::string(static_cast<size_t>(y - cy), '\n') + HorizontalMove(cx, x));
        consider(Csi(y - cy, 'B') + HorizontalMove(cx, x));
    } else {
        consider(Csi(cy - y, 'A') + HorizontalMove(cx, x));
    }
    return best;
}

struct Segment {
    int Row, First, Last;  // 0-based row, 0-based columns, inclusive
    uint8_t Attr;
    bool AllBlank;
    bool Done;
};

size_t GlyphBytes(uint8_t ch) { return Cp437Glyph(ch).size(); }

// What the terminal is sent for a character: its UTF-8 glyph, or the CP437
// byte for a terminal that speaks code page 437.
std::string_view TerminalGlyph(const TerminalCaps& caps, uint8_t ch) {
    return caps.Cp437Output ? Cp437WireGlyph(ch) : Cp437Glyph(ch);
}

// Whether cell can be drawn with the segment's pen; a segment of blanks so
// far takes the colour of the first character that joins it.
bool Absorb(const TerminalCaps& caps, Segment& seg, const Cell& cell) {
    bool blank = BlankGlyph(cell.Char);
    if (cell.Attr == seg.Attr || (blank && BlankAlike(caps, cell.Attr, seg.Attr))) {
        seg.AllBlank = seg.AllBlank && blank;
        return true;
    }
    if (seg.AllBlank && BlankAlike(caps, cell.Attr, seg.Attr)) {
        seg.Attr = cell.Attr;
        seg.AllBlank = false;
        return true;
    }
    return false;
}

// Cuts the changed cells of every row into segments of one attribute each,
// bridging short gaps of unchanged cells where rewriting them is cheaper
// than moving the cursor over them.
std::vector<Segment> ChangedSegments(const TerminalFrame& frame, const TerminalCaps& caps,
                                     const Cell (&cells)[ScreenHeight][ScreenWidth], bool everything) {
    std::vector<Segment> segments;
    for (int row = 0; row < frame.Rows; ++row) {
        const Cell* now = cells[row];
        const Cell* shown = frame.Shown[row];
        auto changed = [&](int x) {
            return everything || now[x].Char != shown[x].Char || now[x].Attr != shown[x].Attr;
        };
        int x = 0;
        while (x < ScreenWidth) {
            if (!changed(x)) {
                ++x;
                continue;
            }
            Segment seg{row, x, x, now[x].Attr, BlankGlyph(now[x].Char), false};
            int next = x + 1;
            while (next < ScreenWidth) {
                // The next changed cell, and the unchanged gap before it when
                // rewriting the gap is cheaper than moving over it.
                int probe = next;
                size_t gap_bytes = 0;
                while (probe < ScreenWidth && !changed(probe) && gap_bytes <= 4) {
                    gap_bytes += GlyphBytes(now[probe].Char);
                    ++probe;
                }
                if (probe >= ScreenWidth || gap_bytes > 4) break;
                Segment grown = seg;
                bool fits = true;
                for (int k = next; k <= probe && fits; ++k) fits = Absorb(caps, grown, now[k]);
                if (!fits) break;
                grown.Last = probe;
                seg = grown;
                next = probe + 1;
            }
            segments.push_back(seg);
            x = seg.Last + 1;
        }
    }
    return segments;
}

bool PenFits(const TerminalCaps& caps, const TerminalPen& pen, const Segment& seg) {
    if (!pen.Known) return false;
    if (pen.Attr == seg.Attr) return true;
    return seg.AllBlank && BlankAlike(caps, pen.Attr, seg.Attr);
}

// The attribute whose blanks cover the most cells: those look alike to it
// and come out of a clear in it as they are.
uint8_t CommonestBlank(const TerminalCaps& caps, const Cell (&cells)[ScreenHeight][ScreenWidth]) {
    int count[256] = {};
    for (const auto& row : cells)
        for (const Cell& cell : row)
            if (BlankGlyph(cell.Char)) ++count[cell.Attr];
    int best = 0x07, best_cells = -1;
    for (int a = 0; a < 256; ++a) {
        if (!count[a]) continue;
        int alike = 0;
        for (int b = 0; b < 256; ++b)
            if (count[b] && BlankAlike(caps, static_cast<uint8_t>(a), static_cast<uint8_t>(b))) alike += count[b];
        if (alike > best_cells || (alike == best_cells && count[a] > count[best])) {
            best = a;
            best_cells = alike;
        }
    }
    return static_cast<uint8_t>(best);
}

size_t PenCost(const TerminalCaps& caps, const TerminalPen& pen, const Segment& seg) {
    if (PenFits(caps, pen, seg)) return 0;
    return TransitionParams(caps, pen, seg.Attr).size() + 3;
}

}  // namespace

uint32_t VgaColor(int colour) { return Vga[colour & 15]; }

int Nearest256(uint32_t rgb) {
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
    auto distance = [&](int r2, int g2, int b2) {
        return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
    };
    auto nearest_level = [&](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
        return best;
    };
    int ri = nearest_level(r), gi = nearest_level(g), bi = nearest_level(b);
    int best = 16 + 36 * ri + 6 * gi + bi;
    int best_distance = distance(levels[ri], levels[gi], levels[bi]);
    for (int k = 0; k < 24; ++k) {
        int v = 8 + 10 * k;
        int d = distance(v, v, v);
        if (d < best_distance) {
            best_distance = d;
            best = 232 + k;
        }
    }
    return best;
}

std::string AttributeSequence(const TerminalCaps& caps, uint8_t attr) {
    return "\x1b[" + TransitionParams(caps, TerminalPen{}, attr) + "m";
}

namespace {

bool SameRow(const Cell* a, const Cell* b) {
    for (int x = 0; x < ScreenWidth; ++x)
        if (a[x].Char != b[x].Char || a[x].Attr != b[x].Attr) return false;
    return true;
}

// How far the rows above the status line moved up (positive) or down since
// the frame shown, when every row that stayed on screen moved so and that
// is worth a scroll; 0 when not.
int ScrolledBy(const TerminalFrame& frame, const Cell (&cells)[ScreenHeight][ScreenWidth]) {
    // The rows above the status line, which a scroll of the page moves as one.
    const int ScrolledRows = frame.Rows - 1;
    int in_place = 0;
    for (int row = 0; row < ScrolledRows; ++row) in_place += SameRow(cells[row], frame.Shown[row]) ? 1 : 0;
    for (int shift = 1; shift < ScrolledRows / 2; ++shift)
        for (int direction : {1, -1}) {
            const int by = shift * direction;
            bool all = true;
            for (int row = 0; row < ScrolledRows && all; ++row) {
                const int from = row + by;
                if (from < 0 || from >= ScrolledRows) continue;
                all = SameRow(cells[row], frame.Shown[from]);
            }
            if (all && ScrolledRows - shift > in_place + 2) return by;
        }
    return 0;
}

// Scrolls the terminal's rows above the status line by by rows (up when
// positive) in a scroll region, and the frame with them; the rows that come
// in are blank in the pen, light grey on black.
void ScrollRows(TerminalFrame& frame, const TerminalCaps& caps, int by, std::string& out) {
    const int ScrolledRows = frame.Rows - 1;
    SetPen(caps, frame.Pen, 0x07, out);
    out += "\x1b[1;";
    AppendDecimal(out, ScrolledRows);
    out += 'r';
    out += "\x1b[";
    AppendDecimal(out, by > 0 ? by : -by);
    out += by > 0 ? 'S' : 'T';
    out += "\x1b[r";
    // Setting and clearing the region both put the cursor home.
    frame.CursorX = frame.CursorY = 1;
    const Cell blank{' ', 0x07};
    if (by > 0) {
        for (int row = 0; row < ScrolledRows; ++row)
            for (int x = 0; x < ScreenWidth; ++x)
                frame.Shown[row][x] = row + by < ScrolledRows ? frame.Shown[row + by][x] : blank;
    } else {
        for (int row = ScrolledRows - 1; row >= 0; --row)
            for (int x = 0; x < ScreenWidth; ++x)
                frame.Shown[row][x] = row + by >= 0 ? frame.Shown[row + by][x] : blank;
    }
}

}  // namespace

void RenderFrame(TerminalFrame& frame, const TerminalCaps& caps, const Cell (&cells)[ScreenHeight][ScreenWidth],
                 const CursorView& cursor, std::string& out) {
    // What bit 7 means changed: every cell with it looks different now.
    if (frame.BrightBackgrounds != caps.BrightBackgrounds) frame.Valid = false;
    frame.BrightBackgrounds = caps.BrightBackgrounds;
    bool everything = !frame.Valid;
    // A view that moved by a few rows is scrolled by the terminal, which then
    // has only the rows that came in to draw.
    if (!everything && caps.BackColorErase && caps.ScrollRegion) {
        const int by = ScrolledBy(frame, cells);
        if (by != 0) ScrollRows(frame, caps, by, out);
    }
    if (everything && caps.BackColorErase) {
        // Clears in the commonest blank's colour and leaves only the other
        // cells to draw: a nearly empty page costs a tenth of writing every
        // cell. The clear reaches beyond our 80 x 25 too.
        uint8_t fill = CommonestBlank(caps, cells);
        out += AttributeSequence(caps, fill);
        frame.Pen = TerminalPen{};
        frame.Pen.Known = true;
        frame.Pen.Attr = fill;
        out += "\x1b[H\x1b[2J";
        frame.CursorX = frame.CursorY = 1;
        for (int row = 0; row < ScreenHeight; ++row)
            for (int x = 0; x < ScreenWidth; ++x) {
                const Cell& now = cells[row][x];
                bool cleared = BlankGlyph(now.Char) && BlankAlike(caps, now.Attr, fill);
                frame.Shown[row][x] = cleared ? now : Cell{' ', fill};
            }
        everything = false;
    } else if (everything) {
        // Without that kind of clear every cell is written; the clear in the
        // terminal's own colours reaches beyond our 80 x 25.
        out += "\x1b[0m\x1b[H\x1b[2J";
        frame.Pen = TerminalPen{};
        frame.CursorX = frame.CursorY = 1;
    }
    std::vector<Segment> segments = ChangedSegments(frame, caps, cells, everything);

    // Segments of each attribute in reading order, for jumping to the next
    // one the pen already draws.
    std::vector<int> by_attr[256];
    for (size_t i = 0; i < segments.size(); ++i) by_attr[segments[i].Attr].push_back(static_cast<int>(i));
    size_t by_attr_next[256] = {};

    size_t reading = 0;
    for (size_t remaining = segments.size(); remaining > 0; --remaining) {
        while (segments[reading].Done) ++reading;
        int pick = static_cast<int>(reading);
        if (frame.Pen.Known) {
            std::vector<int>& same = by_attr[frame.Pen.Attr];
            size_t& k = by_attr_next[frame.Pen.Attr];
            while (k < same.size() && segments[static_cast<size_t>(same[k])].Done) ++k;
            if (k < same.size() && same[k] != pick) {
                const Segment& a = segments[reading];
                const Segment& b = segments[static_cast<size_t>(same[k])];
                size_t cost_a = CursorMove(frame.CursorX, frame.CursorY, a.First + 1, a.Row + 1).size() +
                                PenCost(caps, frame.Pen, a);
                size_t cost_b = CursorMove(frame.CursorX, frame.CursorY, b.First + 1, b.Row + 1).size();
                if (cost_b < cost_a) pick = same[k];
            }
        }
        Segment& seg = segments[static_cast<size_t>(pick)];
        seg.Done = true;
        out += CursorMove(frame.CursorX, frame.CursorY, seg.First + 1, seg.Row + 1);
        if (!PenFits(caps, frame.Pen, seg)) SetPen(caps, frame.Pen, seg.Attr, out);
        for (int x = seg.First; x <= seg.Last; ++x) {
            out += TerminalGlyph(caps, cells[seg.Row][x].Char);
            frame.Shown[seg.Row][x] = cells[seg.Row][x];
        }
        // After the last column the terminal holds a pending wrap: the
        // position is not one a relative move can start from.
        if (seg.Last + 1 >= ScreenWidth) {
            frame.CursorX = frame.CursorY = 0;
        } else {
            frame.CursorX = seg.Last + 2;
            frame.CursorY = seg.Row + 1;
        }
    }
    frame.Valid = true;

    // The cursor: hidden when its top line is below its bottom line, a block
    // when it covers half the cell or more, else an underline.
    if (cursor.TopLine > cursor.BottomLine) {
        if (frame.CursorShown != 0) out += "\x1b[?25l";
        frame.CursorShown = 0;
        return;
    }
    bool block = (cursor.BottomLine - cursor.TopLine + 1) * 2 >= cursor.CellLines;
    int style = block ? 1 : 3;  // blinking, as a PC cursor blinks
    if (caps.CursorStyles && frame.CursorStyle != style) {
        out += "\x1b[";
        AppendDecimal(out, style);
        out += " q";
        frame.CursorStyle = style;
    }
    int x = std::clamp(cursor.X, 1, ScreenWidth), y = std::clamp(cursor.Y, 1, ScreenHeight);
    out += CursorMove(frame.CursorX, frame.CursorY, x, y);
    frame.CursorX = x;
    frame.CursorY = y;
    if (frame.CursorShown != 1) out += "\x1b[?25h";
    frame.CursorShown = 1;
}

void RenderEnlargeRequest(TerminalFrame& frame, int columns, int rows, std::string& out) {
    // The longest wording that fits the width; the shortest is cut to it.
    std::string size;
    AppendDecimal(size, columns);
    size += " x ";
    AppendDecimal(size, rows);
    const std::string wordings[] = {
        "RUZORUDA needs a terminal of 80 x 24: please enlarge this one (it is " + size + ").",
        "RUZORUDA needs 80 x 24: please enlarge (now " + size + ").",
        "Please enlarge to 80 x 24 (now " + size + ")",
        "Enlarge to 80 x 24",
        "Enlarge: 80x24",
        "80x24",
    };
    std::string text = wordings[std::size(wordings) - 1];
    for (const std::string& wording : wordings)
        if (columns <= 0 || wording.size() <= static_cast<size_t>(columns)) {
            text = wording;
            break;
        }
    if (columns > 0 && text.size() > static_cast<size_t>(columns)) text.resize(static_cast<size_t>(columns));
    out += "\x1b[0m\x1b[H\x1b[2J";
    out += text;
    frame.Valid = false;
    frame.Pen = TerminalPen{};
    frame.CursorX = frame.CursorY = 0;
}

std::string FinalScreenText(const TerminalCaps& caps, const Cell (&cells)[ScreenHeight][ScreenWidth]) {
    auto visible = [&caps](const Cell& c) { return !BlankGlyph(c.Char) || Bg(caps, c.Attr) != 0; };
    int last_in_row[ScreenHeight];
    int first_row = -1, last_row = -1;
    for (int row = 0; row < ScreenHeight; ++row) {
        last_in_row[row] = -1;
        for (int x = 0; x < ScreenWidth; ++x)
            if (visible(cells[row][x])) last_in_row[row] = x;
        if (last_in_row[row] >= 0) {
            if (first_row < 0) first_row = row;
            last_row = row;
        }
    }
    std::string out;
    for (int row = first_row; row >= 0 && row <= last_row; ++row) {
        TerminalPen pen;
        for (int x = 0; x <= last_in_row[row]; ++x) {
            const Cell& c = cells[row][x];
            if (!(pen.Known && (pen.Attr == c.Attr || (BlankGlyph(c.Char) && BlankAlike(caps, pen.Attr, c.Attr)))))
                SetPen(caps, pen, c.Attr, out);
            out += TerminalGlyph(caps, c.Char);
        }
        out += "\x1b[0m\r\n";
    }
    return out;
}

}  // namespace ruzoruda
