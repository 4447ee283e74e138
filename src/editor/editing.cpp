#include "editor/editing.h"

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "interpreter/interpreter.h"
#include "screenfiles/color_codes.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

constexpr int PastLastCell = PageColumns + 1;  // column 80
constexpr uint8_t VacatedColor = 7;            // light grey on black

// Redraws page cells first..79 of a row from where the screen cursor
// stands.
void RepaintRowFrom(int row, int first) {
    for (int column = first; column <= PageColumns; ++column) DrawCell(ColorAt(row, column), CharAt(row, column));
}

// ESC [ 24 ; 1 H ESC [ 0 K: the last page row erased in the interpreter's
// current colour.
void EraseLastRow() { WriteCodes("\x1b[24;1H\x1b[0K"); }

// Moves screen rows row..23 down one; row 24 falls off. Without memory for
// the copy the toolkit leaves the screen as it was, and the caller carries
// on: the page is read back from the screen, so the two still agree.
void OpenRowAt(int row) { MoveScreenBlock(1, row, ScreenWidth, PageRows - 1, 1, row + 1); }

void FinishRowOperation() {
    CaptureScreen();
    NormalizeBlanks();
    ShowModeCursor();
    ScreenChanged = true;
}

}  // namespace

void RepaintPageRow(int row, int first_column) {
    WriteCodes(CursorPositionText(row, first_column));
    RepaintRowFrom(row, first_column);
}

void OvertypeChar() {
    if (CursorColumn == PastLastCell || !FilesCarry(TypedChar)) {
        Beep();
        return;
    }
    ScreenChanged = true;
    PlaceCursor();
    // As its glyph: a typed Ctrl-V or ESC is a character of the page.
    WriteGlyph(TypedChar);
    CharAt(CursorRow, CursorColumn) = TypedChar;
    ColorAt(CursorRow, CursorColumn) = CurrentColor;
    ++CursorColumn;
    if (CursorColumn == PastLastCell && CursorRow < PageRows) {
        CursorColumn = 1;
        ++CursorRow;
        PlaceCursor();
    }
}

void InsertChar(int row, int column) {
    if (column == PastLastCell || !FilesCarry(TypedChar)) {
        Beep();
        return;
    }
    CursorOff();
    PlaceCursor();
    WriteGlyph(TypedChar);
    // Whatever stood in column 79 is pushed off the row and lost.
    for (int from = PageColumns - 1; from >= column; --from) {
        CharAt(row, from + 1) = CharAt(row, from);
        ColorAt(row, from + 1) = ColorAt(row, from);
    }
    CharAt(row, column) = TypedChar;
    ColorAt(row, column) = CurrentColor;
    RepaintRowFrom(row, column + 1);
    WriteCodes(CursorPositionText(row, column));
    // No wrap: after column 79 the cursor stands past the last cell.
    ++CursorColumn;
    PlaceCursor();
    ShowModeCursor();
    ScreenChanged = true;
}

void DeleteChar(int row, int column) {
    CursorOff();
    if (column <= PageColumns)
        for (int to = column; to < PageColumns; ++to) {
            CharAt(row, to) = CharAt(row, to + 1);
            ColorAt(row, to) = ColorAt(row, to + 1);
        }
    CharAt(row, PageColumns) = ' ';
    ColorAt(row, PageColumns) = VacatedColor;
    // Past the last cell nothing moves, but the blanked cell 79 is still
    // redrawn so that the screen shows what the page holds.
    int first = column <= PageColumns ? column : PageColumns;
    WriteCodes(CursorPositionText(row, first));
    RepaintRowFrom(row, first);
    WriteCodes(CursorPositionText(row, column));
    ShowModeCursor();
    ScreenChanged = true;
}

void DeleteCurrentLine(int row) {
    CursorOff();
    for (int column = 1; column <= PageColumns; ++column) {
        LineBuffer.Chars[column - 1] = CharAt(row, column);
        LineBuffer.Colors[column - 1] = ColorAt(row, column);
    }
    if (row == PageRows)
        EraseLastRow();
    else
        MoveScreenBlock(1, row + 1, ScreenWidth, PageRows, 1, row);
    FinishRowOperation();
}

void UndeleteLine(int row) {
    CursorOff();
    if (row < PageRows) OpenRowAt(row);
    WriteCodes(CursorPositionText(row, 1));
    for (int column = 1; column <= PageColumns; ++column)
        DrawCell(LineBuffer.Colors[column - 1], LineBuffer.Chars[column - 1]);
    FinishRowOperation();
}

void InsertBlankLine(int row) {
    CursorOff();
    if (row < PageRows)
        OpenRowAt(row);
    else
        EraseLastRow();
    WriteCodes(CursorPositionText(row, 1));
    FinishRowOperation();
}

}  // namespace ruzoruda
