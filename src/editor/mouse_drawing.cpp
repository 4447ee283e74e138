#include "editor/mouse_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "editor/canvas.h"
#include "editor/half_blocks.h"
#include "editor/ice_colors.h"
#include "editor/status_line.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "platform/host.h"
#include "toolkit/mouse.h"
#include "toolkit/windows.h"

namespace ruzoruda {

uint8_t BrushChar = StartBrushChar;

namespace {

// Every point of the line from (x0, y0) to (x1, y1) but the first, each a
// step from the one before, so that a line of cells has no gaps.
template <typename Visit>
void LineFrom(int x0, int y0, int x1, int y1, Visit visit) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
        visit(x0, y0);
    }
}

// Rows the wheel scrolls the view by, a step.
constexpr int WheelRows = 3;

void ShowPageCell(int row, int column) {
    if (!RowShown(row)) return;
    WriteCodes(PageCursorText(row, column));
    DrawCell(ColorAt(row, column), CharAt(row, column));
}

void PaintBrush(int row, int column) {
    CharAt(row, column) = BrushChar;
    ColorAt(row, column) = CurrentColor;
    ShowPageCell(row, column);
}

// Pixels count from 0: x is the column less one, y two a row.
void PaintPixelAt(int x, int y, int colour) {
    const int row = y / 2 + 1, column = x + 1;
    PixelCell cell = PaintPixel(CharAt(row, column), ColorAt(row, column), y % 2 == 0, colour, IceColorsOn());
    CharAt(row, column) = cell.Char;
    ColorAt(row, column) = cell.Color;
    ShowPageCell(row, column);
}

int PixelRowOf(int row) { return 2 * (row - 1) + (PixelInBottom ? 1 : 0); }

// A left press: the cursor to the cell, then the drag that may follow, to
// the release (or to a key, should the release never be reported).
void Stroke(int row, int column) {
    CursorRow = static_cast<int16_t>(row);
    CursorColumn = static_cast<int16_t>(column);
    bool painted = false;
    MouseEvent event;
    while (WaitForKeyOrPointer(event)) {
        if (event.Action == MouseAction::Release && event.Button == MouseButtons::Left) break;
        if (event.Action != MouseAction::Motion) continue;
        int to_row = 0, to_column = 0;
        PageCellUnder(event, to_row, to_column, true);
        if (to_row == CursorRow && to_column == CursorColumn) continue;
        if (!painted) {
            painted = true;
            NotePageCommand();
            ScreenChanged = true;
            CursorOff();
            if (HalfBlockMode)
                PaintPixelAt(CursorColumn - 1, PixelRowOf(CursorRow), CurrentColor & 0x0F);
            else
                PaintBrush(CursorRow, CursorColumn);
        }
        if (HalfBlockMode)
            LineFrom(CursorColumn - 1, PixelRowOf(CursorRow), to_column - 1, PixelRowOf(to_row),
                     [](int x, int y) { PaintPixelAt(x, y, CurrentColor & 0x0F); });
        else
            LineFrom(CursorColumn, CursorRow, to_column, to_row, [](int x, int y) { PaintBrush(y, x); });
        CursorRow = static_cast<int16_t>(to_row);
        CursorColumn = static_cast<int16_t>(to_column);
    }
    if (painted) ShowModeCursor();
    PlaceCursor();
}

}  // namespace

void PageMouseReporting(bool on) { HostMouseReporting(on); }

bool PageCellUnder(const MouseEvent& event, int& row, int& column, bool clamp) {
    // Screen rows ViewFirstRow on show the page from ViewTop on.
    const int first = ViewFirstRow, last = ViewFirstRow + std::min(ViewRows, LastRow() - ViewTop + 1) - 1;
    const bool inside = event.Row >= first && event.Row <= last && event.Column >= 1 && event.Column <= LastColumn();
    if (!inside && !clamp) return false;
    row = ViewTop + std::clamp(event.Row, first, last) - first;
    column = std::clamp(event.Column, 1, LastColumn());
    return true;
}

void HandleMouseEvent(const MouseEvent& event) {
    if (event.Action == MouseAction::Wheel) {
        // ScrollView puts the cursor back itself.
        ScrollView(event.Button == MouseButtons::WheelUp ? -WheelRows : WheelRows);
        return;
    }
    int row = 0, column = 0;
    if (event.Action != MouseAction::Press || !PageCellUnder(event, row, column, false)) return;
    if (event.Button == MouseButtons::Left) {
        Stroke(row, column);
    } else if (event.Button == MouseButtons::Right) {
        CurrentColor = ColorAt(row, column);
        ShowColorNumber(CurrentColor);
        PlaceCursor();
    }
}

void PaintPixelAtCursor(int colour) {
    if (CursorColumn > LastColumn()) {
        Beep();
        return;
    }
    NotePageCommand();
    ScreenChanged = true;
    CursorOff();
    PaintPixelAt(CursorColumn - 1, PixelRowOf(CursorRow), colour);
    ShowModeCursor();
}

void HalfStepUp() {
    if (PixelInBottom) {
        PixelInBottom = false;
    } else if (CursorRow > 1) {
        --CursorRow;
        PixelInBottom = true;
    } else {
        Beep();
    }
    ShowModeField();
}

void HalfStepDown() {
    if (!PixelInBottom) {
        PixelInBottom = true;
    } else if (CursorRow < LastRow()) {
        ++CursorRow;
        PixelInBottom = false;
    } else {
        Beep();
    }
    ShowModeField();
}

void ToggleHalfBlockMode() {
    HalfBlockMode = !HalfBlockMode;
    PixelInBottom = false;
    ShowModeField();
}

}  // namespace ruzoruda
