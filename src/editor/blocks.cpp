#include "editor/blocks.h"

#include <algorithm>

#include "editor/editing.h"
#include "editor/mirror.h"
#include "editor/mouse_drawing.h"
#include "editor/status_line.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screenfiles/color_codes.h"
#include "toolkit/direct_writes.h"
#include "toolkit/mouse.h"
#include "toolkit/windows.h"

namespace ruzoruda {

Page BlockBuffer;

namespace {

constexpr uint8_t ErasedColor = 7;  // what cut and erase leave, as Del does
constexpr uint8_t HintColor = 14, HintKeyColor = 11;
using namespace Scan;

enum class BlockAction { None, Copy, Cut, Erase, Fill, Recolor, FlipLeftRight, FlipTopBottom };

PageRect RectBetween(int row1, int column1, int row2, int column2) {
    return {std::min(column1, column2), std::min(row1, row2), std::max(column1, column2), std::max(row1, row2)};
}

bool Inside(const PageRect& rect, int row, int column) {
    return row >= rect.Top && row <= rect.Bottom && column >= rect.Left && column <= rect.Right;
}

// Redraws the rows of a rectangle from the page, then row 24, which may hold
// the marking hint; the cursor ends at the editor cursor.
void RepaintRect(const PageRect& rect) {
    CursorOff();
    for (int row = rect.Top; row <= rect.Bottom; ++row) RepaintPageRow(row, rect.Left);
    RepaintPromptRow();
}

void SetCells(const PageRect& rect, const uint8_t* ch, const uint8_t* color) {
    for (int row = rect.Top; row <= rect.Bottom; ++row)
        for (int column = rect.Left; column <= rect.Right; ++column) {
            if (ch) CharAt(row, column) = *ch;
            if (color) ColorAt(row, column) = *color;
        }
}

void PageChanged() {
    NotePageCommand();
    ScreenChanged = true;
}

// Row 24 while marking: the keys that end it.
void ShowHint() {
    ShortText text = PromptRowText(HintColor, "Block: ");
    auto add = [&](const char* key, const char* action) {
        Append(text, ColorCodeText(HintKeyColor));
        Append(text, key);
        Append(text, ColorCodeText(HintColor));
        Append(text, action);
    };
    add("C", " Copy  ");
    add("X", " Cut  ");
    add("Del", " Erase  ");
    add("F1-F10", " Fill  ");
    add("R", " Recolor  ");
    add("H", "/");
    add("V", " Flip  ");
    add("Esc", " End");
    WriteCodes(text);
}

// The marked look for the cells of now, the page's own for those of before
// that now leaves out, on the rows the view shows. The prompt row holds the
// hint and is left alone.
void ShowMarked(const PageRect& before, const PageRect& now) {
    for (int screen_row = ViewFirstRow; screen_row < PromptRow; ++screen_row)
        for (int column = 1; column <= LastColumn(); ++column) {
            const int row = ViewTop + screen_row - ViewFirstRow;
            bool marked = Inside(now, row, column);
            if (!marked && !Inside(before, row, column)) continue;
            uint8_t color = marked ? MarkedColor(ColorAt(row, column)) : ColorAt(row, column);
            PutCells(column, screen_row, color, CharText(CharAt(row, column)));
        }
}

// One step of a corner's row or column, kept within 1..last: a beep at the
// edge.
void StepWithin(int16_t& value, int step, int last) {
    const int next = value + step;
    if (next >= 1 && next <= last)
        value = static_cast<int16_t>(next);
    else
        Beep();
}

// Moves the far corner of the block; no wrap between rows.
bool MoveCorner(uint8_t scan) {
    switch (scan) {
        case Home: CursorColumn = 1; return true;
        case End: CursorColumn = LastColumn(); return true;
        case PgUp: CursorRow = 1; return true;
        case PgDn: CursorRow = LastRow(); return true;
        case Up: StepWithin(CursorRow, -1, LastRow()); return true;
        case Down: StepWithin(CursorRow, 1, LastRow()); return true;
        case Left: StepWithin(CursorColumn, -1, LastColumn()); return true;
        case Right: StepWithin(CursorColumn, 1, LastColumn()); return true;
        default: return false;
    }
}

}  // namespace

uint8_t MarkedColor(uint8_t color) {
    int fg = color & 0x0F, bg = (color >> 4) & 0x07;
    uint8_t swapped = static_cast<uint8_t>(((fg & 0x07) << 4) | bg);
    return (swapped >> 4) == (swapped & 0x0F) ? uint8_t{0x70} : swapped;
}

bool BlockMarking = false;
PageRect MarkedBlock{};

void ResetBlocks() {
    BlockBuffer = Page{};
    BlockMarking = false;
}

void CopyBlock(const PageRect& rect) {
    BlockBuffer = MakePage(rect.Bottom - rect.Top + 1, rect.Right - rect.Left + 1);
    for (int row = 0; row < BlockBuffer.Rows; ++row)
        for (int column = 0; column < BlockBuffer.Columns; ++column) {
            BlockBuffer.Chars[row][column] = CharAt(rect.Top + row, rect.Left + column);
            BlockBuffer.Colors[row][column] = ColorAt(rect.Top + row, rect.Left + column);
        }
}

void CutBlock(const PageRect& rect) {
    CopyBlock(rect);
    EraseBlock(rect);
}

void EraseBlock(const PageRect& rect) {
    const uint8_t blank = ' ', color = ErasedColor;
    SetCells(rect, &blank, &color);
    PageChanged();
}

void FillBlock(const PageRect& rect, uint8_t ch) {
    if (!FilesCarry(ch)) {
        Beep();
        return;
    }
    SetCells(rect, &ch, &CurrentColor);
    PageChanged();
}

void RecolorBlock(const PageRect& rect) {
    SetCells(rect, nullptr, &CurrentColor);
    PageChanged();
}

void MarkBlockCommand() {
    // Past the last cell the corner is the last cell.
    if (CursorColumn > LastColumn()) CursorColumn = LastColumn();
    int anchor_row = CursorRow, anchor_column = CursorColumn;
    // The rectangle marked so far, held where the screen's drawing finds it.
    const PageRect& rect = MarkedBlock;
    MarkedBlock = RectBetween(anchor_row, anchor_column, CursorRow, CursorColumn);
    ShowHint();
    ShowMarked(rect, rect);
    BlockMarking = true;
    BlockAction action = BlockAction::None;
    uint8_t fill = ' ';
    for (bool marking = true; marking;) {
        ShowPositionField();  // the corner being moved, not where marking began
        // A corner moved past the view's edge scrolls it, which draws the
        // page again: the marks and the hint go back over it.
        const int view_top = ViewTop;
        PlaceCursor();
        if (ViewTop != view_top) {
            ShowHint();
            ShowMarked(rect, rect);
            PlaceCursor();
        }
        // The mouse marks too: a press puts the anchor under the pointer and
        // a drag takes the far corner along.
        MouseEvent event;
        if (WaitForKeyOrPointer(event)) {
            int row = 0, column = 0;
            bool press = event.Action == MouseAction::Press && event.Button == MouseButtons::Left;
            bool drag = event.Action == MouseAction::Motion && (event.Held & MouseButtons::LeftBit);
            if ((press || drag) && PageCellUnder(event, row, column, drag)) {
                if (press) {
                    anchor_row = row;
                    anchor_column = column;
                }
                CursorRow = static_cast<int16_t>(row);
                CursorColumn = static_cast<int16_t>(column);
                PageRect moved = RectBetween(anchor_row, anchor_column, CursorRow, CursorColumn);
                ShowMarked(rect, moved);
                MarkedBlock = moved;
            }
            continue;
        }
        // Only keys typed by hand act on the block: a paste is not a command.
        PcKey key = ReadWholeTypedKey();
        if (key.Extended) {
            uint8_t scan = key.Code;
            if (MoveCorner(scan)) {
                PageRect moved = RectBetween(anchor_row, anchor_column, CursorRow, CursorColumn);
                ShowMarked(rect, moved);
                MarkedBlock = moved;
            } else if (scan == AltM) {
                marking = false;
            } else if (scan == Del) {
                action = BlockAction::Erase;
                marking = false;
            } else if (scan >= F1 && scan <= F10) {
                action = BlockAction::Fill;
                fill = CharSetTable[ActiveCharSet - 1][scan - F1];
                marking = false;
            }
            continue;
        }
        // Esc ends the marking; a command letter, in either case, ends it
        // with its action; nothing is typed while a block is marked.
        const uint8_t letter = key.Code >= 'a' && key.Code <= 'z' ? key.Code - 32 : key.Code;
        switch (letter) {
            case KeyChar::Esc: break;
            case 'C': action = BlockAction::Copy; break;
            case 'X': action = BlockAction::Cut; break;
            case 'R': action = BlockAction::Recolor; break;
            case 'H': action = BlockAction::FlipLeftRight; break;
            case 'V': action = BlockAction::FlipTopBottom; break;
            default: continue;
        }
        marking = false;
    }
    BlockMarking = false;
    DiscardPastedKeys();
    switch (action) {
        case BlockAction::None: break;
        case BlockAction::Copy: CopyBlock(rect); break;
        case BlockAction::Cut: CutBlock(rect); break;
        case BlockAction::Erase: EraseBlock(rect); break;
        case BlockAction::Fill: FillBlock(rect, fill); break;
        case BlockAction::Recolor: RecolorBlock(rect); break;
        case BlockAction::FlipLeftRight:
            FlipBlockLeftRight(rect);
            PageChanged();
            break;
        case BlockAction::FlipTopBottom:
            FlipBlockTopBottom(rect);
            PageChanged();
            break;
    }
    RepaintRect(rect);
}

bool SeeThroughCell(uint8_t ch, uint8_t color) {
    return (ch == ' ' || ch == 0x00 || ch == 0xFF) && (color & 0xF0) == 0;
}

void PasteBlockCommand(bool see_through) {
    if (BlockBuffer.Columns == 0 || CursorColumn > LastColumn()) {
        Beep();
        return;
    }
    const int height = std::min(BlockBuffer.Rows, LastRow() - CursorRow + 1);
    const int width = std::min(BlockBuffer.Columns, LastColumn() - CursorColumn + 1);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            if (see_through && SeeThroughCell(BlockBuffer.Chars[row][column], BlockBuffer.Colors[row][column]))
                continue;
            CharAt(CursorRow + row, CursorColumn + column) = BlockBuffer.Chars[row][column];
            ColorAt(CursorRow + row, CursorColumn + column) = BlockBuffer.Colors[row][column];
        }
    PageChanged();
    CursorOff();
    for (int row = CursorRow; row < CursorRow + height; ++row) RepaintPageRow(row, CursorColumn);
    PlaceCursor();
    ShowModeCursor();
}

}  // namespace ruzoruda
