#include "screenfiles/export_utf8.h"

#include <cstdint>

#include "platform/pc_colors.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_output.h"
#include "platform/text_helpers.h"

namespace ruzoruda {

namespace {

// What a cell looks like: the colours shown and whether it blinks.
struct Look {
    int Fg = 7, Bg = 0;
    bool Blink = false;
    bool operator==(const Look&) const = default;
};

Look LookOf(uint8_t attr, bool ice) {
    Look look;
    look.Fg = attr & 0x0F;
    look.Bg = (attr >> 4) & 0x07;
    if (attr & 0x80) {
        if (ice)
            look.Bg += 8;
        else
            look.Blink = true;
    }
    return look;
}

void AppendColour(std::string& out, Utf8Colors colors, int colour, bool foreground) {
    out += ';';
    switch (colors) {
        case Utf8Colors::TrueColor: {
            uint32_t rgb = VgaColor(colour);
            out += foreground ? "38;2;" : "48;2;";
            AppendDecimal(out, static_cast<int>(rgb >> 16));
            out += ';';
            AppendDecimal(out, static_cast<int>((rgb >> 8) & 0xFF));
            out += ';';
            AppendDecimal(out, static_cast<int>(rgb & 0xFF));
            break;
        }
        case Utf8Colors::Palette256:
            out += foreground ? "38;5;" : "48;5;";
            AppendDecimal(out, Nearest256(VgaColor(colour)));
            break;
        case Utf8Colors::Ansi16:
            // 90-97 and 100-107 are the bright halves.
            AppendDecimal(out, (foreground ? 30 : 40) + (colour >= 8 ? 60 : 0) + SwapAnsiPcColor(colour));
            break;
    }
}

// Each change is sent whole, from a reset: the terminal may not be in the
// state a shorter change would assume (a bold that brightens, say).
void AppendLook(std::string& out, Utf8Colors colors, const Look& look) {
    out += "\x1b[0";
    if (look.Blink) out += ";5";
    AppendColour(out, colors, look.Fg, true);
    AppendColour(out, colors, look.Bg, false);
    out += 'm';
}

}  // namespace

// A row drawn up to column 80 gets no line end, as the screen writer does
// it: a terminal that wraps late goes to the next row with the next
// character, one that wraps at once is there already; the next row then
// starts with a character, and after a last cell on a coloured background
// (which a terminal that wraps at once and scrolls spreads over the row that
// comes in) it is written whole.
std::string PageAsUtf8(const Page& page, const Utf8Options& options) {
    std::string out;
    bool after_full = false, after_coloured = false;
    for (int row = 0; row < page.Rows; ++row) {
        int end = page.Columns;
        if (!after_coloured)
            while (end > 0 && BlankGlyph(page.Chars[row][end - 1]) &&
                   LookOf(page.Colors[row][end - 1], options.IceColors).Bg == 0)
                --end;
        if (after_full && end == 0) out += ' ';
        bool pen_known = false;
        Look pen;
        for (int column = 0; column < end; ++column) {
            uint8_t ch = page.Chars[row][column];
            Look look = LookOf(page.Colors[row][column], options.IceColors);
            // A blank shows only its background.
            bool same = pen_known && (BlankGlyph(ch) ? look.Bg == pen.Bg && look.Blink == pen.Blink : look == pen);
            if (!same) {
                AppendLook(out, options.Colors, look);
                pen = look;
                pen_known = true;
            }
            out += Cp437Glyph(ch);
        }
        after_full = end >= FullRowColumns;
        const Look last = after_full ? LookOf(page.Colors[row][end - 1], options.IceColors) : Look{};
        after_coloured = after_full && (last.Bg != 0 || last.Blink);
        out += after_full ? "\x1b[0m" : "\x1b[0m\n";
    }
    return out;
}

}  // namespace ruzoruda
