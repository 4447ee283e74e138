#include "editor/editing.h"

#include <algorithm>
#include <cstring>

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "interpreter/interpreter.h"
#include "screenfiles/color_codes.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

constexpr uint8_t VacatedColor = 7;  // light grey on black

// Redraws page cells first..last column of a row from where the screen
// cursor stands.
void RepaintRowFrom(int row, int first) {
    for (int column = first; column <= LastColumn(); ++column) DrawCell(ColorAt(row, column), CharAt(row, column));
}

// Page row to takes the cells of page row from.
void CopyPageRow(int from, int to) {
    std::memcpy(Canvas.Chars[to - 1], Canvas.Chars[from - 1], static_cast<size_t>(LastColumn()));
    std::memcpy(Canvas.Colors[to - 1], Canvas.Colors[from - 1], static_cast<size_t>(LastColumn()));
}

// A row's characters become spaces; its colours stay, as a block move
// leaves the cells it moved away from.
void BlankPageRowChars(int row) { std::memset(Canvas.Chars[row - 1], ' ', static_cast<size_t>(LastColumn())); }

// The page's last row erased as ESC [ 0 K erases its screen row: spaces in
// the interpreter's current colour.
void EraseLastRow() {
    if (RowShown(LastRow())) WriteCodes(ErasedRowText(ScreenRowOf(LastRow())));
    BlankPageRowChars(LastRow());
    std::memset(Canvas.Colors[LastRow() - 1], ConsoleAttr, static_cast<size_t>(LastColumn()));
}

// The screen rows of page rows from..to, as far as the view shows them,
// moved by rows (up when negative), whole rows with the column past the
// page's; true when the toolkit had the memory for the copy. Without it the
// screen stays as it was, and the page must then stay too.
bool MoveScreenRows(int from, int to, int rows) {
    // Rows moved down past the view's last row leave it.
    from = std::max(from, ViewTop);
    to = std::min(to, ViewBottom() - std::max(rows, 0));
    if (from > to) return true;
    MoveScreenBlock(1, ScreenRowOf(from), ScreenWidth, ScreenRowOf(to), 1, ScreenRowOf(from) + rows);
    return ToolkitResult != ToolkitCode::NoRoomToMove;
}

// Page rows row..last - 1 move down one, on the screen and in the page;
// the last row falls off and row keeps its colours with spaces as
// characters. False when nothing could move.
bool OpenRowAt(int row) {
    if (!MoveScreenRows(row, LastRow() - 1, 1)) return false;
    for (int to = LastRow(); to > row; --to) CopyPageRow(to - 1, to);
    BlankPageRowChars(row);
    return true;
}

// The page is what counts: a row the screen moved as the page did shows it
// already, but one whose screen cells were changed behind the page's back
// (a stray code, a direct write) is drawn again from the page.
void FinishRowOperation(int first_row) {
    NormalizeBlanks();
    MendView(first_row);
    ShowModeCursor();
    ScreenChanged = true;
}

}  // namespace

void RepaintPageRow(int row, int first_column) {
    if (!RowShown(row)) return;
    WriteCodes(PageCursorText(row, first_column));
    RepaintRowFrom(row, first_column);
}

void OvertypeChar(uint8_t ch) {
    if (CursorColumn == PastLastColumn() || !FilesCarry(ch)) {
        Beep();
        return;
    }
    ScreenChanged = true;
    PlaceCursor();
    // As its glyph: a typed Ctrl-V or ESC is a character of the page.
    WriteCellGlyph(ch);
    CharAt(CursorRow, CursorColumn) = ch;
    ColorAt(CursorRow, CursorColumn) = CurrentColor;
    ++CursorColumn;
    if (CursorColumn == PastLastColumn() && CursorRow < LastRow()) {
        CursorColumn = 1;
        ++CursorRow;
        PlaceCursor();
    }
}

void InsertChar(uint8_t ch, int row, int column) {
    if (column == PastLastColumn() || !FilesCarry(ch)) {
        Beep();
        return;
    }
    CursorOff();
    PlaceCursor();
    WriteCellGlyph(ch);
    // Whatever stood in the last column is pushed off the row and lost.
    for (int from = LastColumn() - 1; from >= column; --from) {
        CharAt(row, from + 1) = CharAt(row, from);
        ColorAt(row, from + 1) = ColorAt(row, from);
    }
    CharAt(row, column) = ch;
    ColorAt(row, column) = CurrentColor;
    RepaintRowFrom(row, column + 1);
    WriteCodes(PageCursorText(row, column));
    // No wrap: after the last column the cursor stands past the last cell.
    ++CursorColumn;
    PlaceCursor();
    ShowModeCursor();
    ScreenChanged = true;
}

void DeleteChar(int row, int column) {
    CursorOff();
    if (column <= LastColumn())
        for (int to = column; to < LastColumn(); ++to) {
            CharAt(row, to) = CharAt(row, to + 1);
            ColorAt(row, to) = ColorAt(row, to + 1);
        }
    CharAt(row, LastColumn()) = ' ';
    ColorAt(row, LastColumn()) = VacatedColor;
    // Past the last cell nothing moves, but the blanked last cell is still
    // redrawn so that the screen shows what the page holds.
    int first = column <= LastColumn() ? column : LastColumn();
    WriteCodes(PageCursorText(row, first));
    RepaintRowFrom(row, first);
    WriteCodes(PageCursorText(row, column));
    ShowModeCursor();
    ScreenChanged = true;
}

void DeleteCurrentLine(int row) {
    CursorOff();
    std::memcpy(LineBuffer.Chars[0], Canvas.Chars[row - 1], static_cast<size_t>(LastColumn()));
    std::memcpy(LineBuffer.Colors[0], Canvas.Colors[row - 1], static_cast<size_t>(LastColumn()));
    if (row == LastRow()) {
        EraseLastRow();
    } else if (MoveScreenRows(row + 1, LastRow(), -1)) {
        // Rows below move up one; the last row keeps its colours and loses
        // its characters.
        for (int to = row; to < LastRow(); ++to) CopyPageRow(to + 1, to);
        BlankPageRowChars(LastRow());
    }
    FinishRowOperation(row);
}

void UndeleteLine(int row) {
    CursorOff();
    // Without the room to open the row, the buffer is written over it.
    if (row < LastRow()) OpenRowAt(row);
    WriteCodes(PageCursorText(row, 1));
    for (int column = 1; column <= LastColumn(); ++column) {
        CharAt(row, column) = LineBuffer.Chars[0][column - 1];
        ColorAt(row, column) = LineBuffer.Colors[0][column - 1];
        DrawCell(ColorAt(row, column), CharAt(row, column));
    }
    FinishRowOperation(row);
}

void InsertBlankLine(int row) {
    CursorOff();
    if (row < LastRow())
        OpenRowAt(row);
    else
        EraseLastRow();
    WriteCodes(PageCursorText(row, 1));
    FinishRowOperation(row);
}

}  // namespace ruzoruda
