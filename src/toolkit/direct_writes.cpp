/*
 * Draws text, boxes, lines and cleared areas by storing characters and attributes straight into a
 * cell buffer. The drawing calls end in PutCells or PutChars, which turn a 1-based column and row
 * into a linear index and put each cell through the bounds check in TargetCell. WriteTarget and
 * WriteTargetRows together describe the buffer, so they have to change as a pair or that check
 * uses the wrong size.
 */
#include "toolkit/direct_writes.h"

namespace ruzoruda {

Cell* WriteTarget = &ScreenCells[0][0];
int WriteTargetRows = ScreenHeight;
bool RetraceWait = false;
bool MonochromeDisplay = false;

namespace {

// The cell at linear position index of the WriteTarget, or nullptr when it
// lies outside the buffer: writes run on from row to row like display
// memory does, but never leave the buffer they address.
Cell* TargetCell(long index) {
    // A page of zero rows has no cells, so the target can be null while it is selected; such
    // writes are dropped too.
    if (!WriteTarget || index < 0 || index >= static_cast<long>(WriteTargetRows) * ScreenWidth) return nullptr;
    return WriteTarget + index;
}

// Column 5 of row 3 gives 2 * 80 + 4 = 164.
long CellIndex(int x, int y) { return (static_cast<long>(y) - 1) * ScreenWidth + (x - 1); }

ShortText FirstCharsOf(const ShortText& text, int n) {
    ShortText cut = text;
    // n must not be negative: the cast would wrap it to a large length.
    if (cut.Length > n) cut.Length = static_cast<uint8_t>(n);
    return cut;
}

struct FrameChars {
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

FrameChars FrameFor(int style) {
    switch (style) {
        case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
        case 1: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
        case 2: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
        case 3: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
        case 4: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
        default: {
            // Any other style is itself the character for the whole frame, cut to its low byte:
            // 321 draws with 65, 'A'.
            auto c = static_cast<uint8_t>(style);
            return {c, c, c, c, c, c};
        }
    }
}

}  // namespace

void InitDirectWrites() {
    // A terminal shows no interference when cells change, so writes never
    // wait; the host reports a terminal without colour as mode 7.
    MonochromeDisplay = (CurrentTextMode & 0xFF) == 7;
    RetraceWait = false;
    WriteTarget = &ScreenCells[0][0];
    WriteTargetRows = ScreenHeight;
}

// Foreground 14 on background 1 gives 16 + 14 = 0x1E. For foregrounds 0 to 15 the final OR changes
// nothing.
uint8_t MakeAttr(int fg, int bg) { return static_cast<uint8_t>(((bg * 16 + fg) & 0xFF) | (fg & 0xFF)); }

void PutCells(int x, int y, uint8_t attr, const ShortText& text) {
    long start = CellIndex(x, y);
    for (int i = 0; i < text.Length; ++i)
        if (Cell* cell = TargetCell(start + i)) *cell = Cell{text.Bytes[i], attr};
}

// Only the character is replaced; each cell keeps its attribute.
void PutChars(int x, int y, const ShortText& text) {
    long start = CellIndex(x, y);
    for (int i = 0; i < text.Length; ++i)
        if (Cell* cell = TargetCell(start + i)) cell->Char = text.Bytes[i];
}

void PutText(int x, int y, int fg, int bg, const ShortText& text) {
    PutCells(x, y, MakeAttr(fg, bg), FirstCharsOf(text, ScreenWidth));
}

void PutTextCentered(int y, int fg, int bg, const ShortText& text) {
    ShortText cut = FirstCharsOf(text, ScreenWidth);
    // Ten characters start at column 35 and end at 44.
    PutCells(40 - cut.Length / 2, y, MakeAttr(fg, bg), cut);
}

ShortText RepeatChar(int n, uint8_t ch) {
    // A count above a screen row is taken as one character. A count below
    // zero (a box or area narrower than its frame) gives nothing rather
    // than a stray character.
    ShortText text;
    if (n <= 0) return text;
    if (n > ScreenWidth) n = 1;
    for (int i = 0; i < n; ++i) Append(text, ch);
    return text;
}

void ClearArea(int x1, int y1, int x2, int y2, int fg, int bg) {
    // Without this limit, columns 1 to 90 would ask RepeatChar for 90 blanks and get just one.
    if (x2 > ScreenWidth) x2 = ScreenWidth;
    uint8_t attr = MakeAttr(fg, bg);
    ShortText blanks = RepeatChar(x2 - x1 + 1, ' ');
    for (int row = y1; row <= y2; ++row) PutCells(x1, row, attr, blanks);
}

void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
    FrameChars frame = FrameFor(style);
    uint8_t attr = MakeAttr(fg, bg);
    // The run leaves out both corners: columns 1 to 10 need 8 characters.
    ShortText run = RepeatChar(x2 - x1 - 1, frame.Horizontal);
    PutCells(x1, y1, attr, CharText(frame.TopLeft));
    PutCells(x1 + 1, y1, attr, run);
    PutCells(x2, y1, attr, CharText(frame.TopRight));
    for (int row = y1 + 1; row <= y2 - 1; ++row) {
        PutCells(x1, row, attr, CharText(frame.Vertical));
        PutCells(x2, row, attr, CharText(frame.Vertical));
    }
    PutCells(x1, y2, attr, CharText(frame.BottomLeft));
    PutCells(x1 + 1, y2, attr, run);
    PutCells(x2, y2, attr, CharText(frame.BottomRight));
}

void FillBox(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
    DrawBox(x1, y1, x2, y2, fg, bg, style);
    ClearArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

void DrawHorizontalLine(int x1, int x2, int y, int fg, int bg, int style) {
    uint8_t c;
    // Styles 0 to 4 match the horizontal edge in FrameFor, but 6 to 9 are lines only here; DrawBox
    // takes them as character codes.
    switch (style) {
        case 0: c = ' '; break;
        case 1:
        case 3:
        case 6:
        case 8: c = 0xC4; break;
        case 2:
        case 4:
        case 7:
        case 9: c = 0xCD; break;
        default: c = static_cast<uint8_t>(style); break;
    }
    PutCells(x1, y, MakeAttr(fg, bg), RepeatChar(x2 - x1 + 1, c));
}

ShortText LeftJustify(const ShortText& text, int width, uint8_t fill) {
    if (width <= 0) return {};
    // A ShortText length fits in a byte, so the padding loop could not reach a larger width.
    if (width > 255) width = 255;
    ShortText result = FirstCharsOf(text, width);
    while (result.Length < width) Append(result, fill);
    return result;
}

ShortText RightJustify(const ShortText& text, int width, uint8_t fill) {
    if (width <= 0) return {};
    if (width > 255) width = 255;
    // Text that is too long keeps its beginning, not its end: "12345" in width 3 gives "123".
    if (text.Length >= width) return FirstCharsOf(text, width);
    ShortText result;
    for (int i = text.Length; i < width; ++i) Append(result, fill);
    Append(result, text);
    return result;
}

// The position is 1-based, so 0 is free to mean not found or empty text: 'a' in "abca" gives 4.
int LastIndexOf(uint8_t ch, const ShortText& text) {
    for (int i = text.Length; i >= 1; --i)
        if (text.Bytes[i - 1] == ch) return i;
    return 0;
}

}  // namespace ruzoruda
