/*
 * Holds the edited page with its cursor and draws the part of it the screen has room for. Page
 * positions are 1-based; the view shows ViewRows page rows from ViewTop on, at the screen rows
 * from ViewFirstRow to PromptRow. PlaceCursor ties this together: it fits the view to the
 * terminal, scrolls it to the cursor, then sends the cursor's position and colour. Drawing moves
 * the screen cursor and changes the colour, so it has to be followed by PlaceCursor before typing
 * goes on.
 */
#include "editor/canvas.h"

#include <algorithm>
#include <cstring>

#include "editor/blocks.h"
#include "editor/edit_loop.h"
#include "editor/half_blocks.h"
#include "editor/mouse_drawing.h"
#include "editor/undo.h"

#include "editor/commands/shell.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/sauce.h"
#include "toolkit/windows.h"

namespace ruzoruda {

Page Canvas = MakePage(PageRows, PageColumns);
// A single row, kept as wide as Canvas by ResizePage.
Page LineBuffer = MakePage(1, PageColumns);
std::optional<SauceRecord> PageSauce;
// The two change together, so that the view's last row stays on PromptRow.
int ViewFirstRow = 1, ViewRows = PromptRow;
int ViewTop = 1;
int16_t CursorRow = 1;
// May also be PastLastColumn(), where there is no cell: code that reads the cell under the cursor
// has to check first.
int16_t CursorColumn = 1;
uint8_t CurrentColor = 15;
bool InsertMode = false;
// Counted from 1; lookups in CharSetTable subtract 1.
int16_t ActiveCharSet = 1;
bool ScreenChanged = false;

// Takes screen positions, not page ones: row 5, column 12 gives ESC [5;12H. PageCursorText
// converts from the page.
ShortText CursorPositionText(int row, int column) {
    ShortText text("\x1b[");
    Append(text, DecimalText(row));
    Append(text, uint8_t{';'});
    Append(text, DecimalText(column));
    Append(text, uint8_t{'H'});
    return text;
}

// The erase runs from the cursor to the end of the row, hence the move to column 1. It sets no
// colour; RedrawView sends one ahead of it.
ShortText ErasedRowText(int row) {
    ShortText text = CursorPositionText(row, 1);
    Append(text, "\x1b[0K");
    return text;
}

// The colour comes before the erase, so that it is already set when the row is cleared. The cut
// counts bytes of text, any colour codes in it included.
ShortText PromptRowText(uint8_t colour, std::string_view text) {
    ShortText codes = CursorPositionText(PromptRow, 1);
    Append(codes, ColorCodeText(colour));
    Append(codes, "\x1b[0K");
    Append(codes, text.substr(0, PromptRowWidth));
    return codes;
}

void ShowQuotingMessage(uint8_t colour, std::string_view before, uint8_t quote_colour, const ShortText& quoted,
                        std::string_view after) {
    // Room is given out in order: before, then after, then quoted. Cutting before first also keeps
    // the unsigned subtraction on the next line from wrapping.
    before = before.substr(0, PromptRowWidth);
    after = after.substr(0, PromptRowWidth - before.size());
    const int room = PromptRowWidth - static_cast<int>(before.size() + after.size());
    ShortText shown = quoted;
    if (shown.Length > room) {
        // A quoted text that is too long keeps its end behind a left-pointing triangle, 0x11 in
        // CP437: with room for 10, a text of 14 shows the triangle and its last 9 characters.
        shown = room > 0 ? CharText(0x11) : ShortText();
        if (room > 1) Append(shown, LastChars(quoted, room - 1));
    }
    WriteCodes(PromptRowText(colour, before));
    WriteCodes(ColorCodeText(quote_colour));
    WriteGlyphs(shown);
    ShortText rest = ColorCodeText(colour);
    Append(rest, after);
    WriteCodes(rest);
}

void WriteCellGlyph(uint8_t ch) {
    // In the last column the cell is stored directly, which leaves the cursor in place; an
    // ordinary write there could wrap or, on the bottom row, scroll the screen. The colour is
    // ConsoleAttr, so DrawCell sends its colour first.
    if (HardwareCursorX == ScreenWidth && HardwareCursorY <= ScreenHeight)
        ScreenCells[HardwareCursorY - 1][ScreenWidth - 1] = Cell{ch, ConsoleAttr};
    else
        WriteGlyph(ch);
}

void DrawCell(uint8_t colour, uint8_t ch) {
    WriteCodes(ColorCodeText(colour));
    WriteCellGlyph(ch);
}

ShortText PageCursorText(int row, int column) {
    // On a page as wide as the screen, a cursor past the last cell is shown on the last column.
    return CursorPositionText(ScreenRowOf(row), column < ScreenWidth ? column : ScreenWidth);
}

namespace {

// The view's top row kept within the page: the view's last row is at most
// the page's.
int ViewTopWithin(int top) { return std::max(1, std::min(top, LastRow() - ViewRows + 1)); }

// Every cell of page row row drawn from the screen cursor on.
void DrawRowCells(int row) {
    for (int column = 1; column <= LastColumn(); ++column) DrawCell(ColorAt(row, column), CharAt(row, column));
}

// Page row row, shown in the view, drawn at its screen row.
void DrawViewRow(int row) {
    WriteCodes(PageCursorText(row, 1));
    DrawRowCells(row);
}

}  // namespace

void KeepViewInPage() { ViewTop = ViewTopWithin(ViewTop); }

// Out-of-range tops are clamped: with 100 rows and a view of 24, the highest top is 77, showing
// rows 77 to 100. If the top stays the same, nothing is drawn.
void ShowViewFrom(int top) {
    top = ViewTopWithin(top);
    if (top == ViewTop) return;
    ViewTop = top;
    CursorOff();
    for (int row = ViewTop; row <= ViewBottom(); ++row) DrawViewRow(row);
    ShowModeCursor();
}

// Draws even when ViewTop is unchanged, and erases each row first, which also clears screen
// columns beyond a narrower page.
void RedrawView() {
    CursorOff();
    for (int row = ViewTop; row <= ViewBottom(); ++row) {
        ShortText erase = ColorCodeText(BlankColor);
        Append(erase, ErasedRowText(ScreenRowOf(row)));
        WriteCodes(erase);
        DrawRowCells(row);
    }
    ShowModeCursor();
}

// Whether the screen shows page row row: the same characters, and the
// same colours but where a blank on black hides its foreground.
bool ScreenShowsPageRow(int row) {
    for (int column = 1; column <= LastColumn(); ++column) {
        const Cell& cell = ScreenCells[ScreenRowOf(row) - 1][column - 1];
        const uint8_t ch = CharAt(row, column), color = ColorAt(row, column);
        if (cell.Char != ch) return false;
        // An attribute below 16 has a black background, so a space in 7 equals one in 15, but not
        // one in 0x17.
        if (cell.Attr != color && !(ch == ' ' && cell.Attr < 16 && color < 16)) return false;
    }
    return true;
}

// Redraws just the rows that differ; rows above the view are skipped, and a first_row below it
// does nothing.
void MendView(int first_row) {
    for (int row = std::max(first_row, ViewTop); row <= ViewBottom(); ++row)
        if (!ScreenShowsPageRow(row)) DrawViewRow(row);
}

void FitViewToTerminal() {
    const int first = 1 + (CurrentHost ? CurrentHost->HiddenTopRows() : 0);
    // Unusable values are ignored, which leaves the view at least two rows. With PromptRow 24 and
    // 2 hidden rows, the view starts at 3 and has 22 rows.
    if (first == ViewFirstRow || first < 1 || first >= PromptRow) return;
    ViewFirstRow = first;
    ViewRows = PromptRow - first + 1;
    // Needed before drawing, as a taller view could run past the page's end.
    KeepViewInPage();
    RedrawView();
}

void FollowCursor() {
    // Goes first because it can change ViewRows, which the tests below depend on.
    FitViewToTerminal();
    if (CursorRow < ViewTop)
        ShowViewFrom(CursorRow);
    else if (CursorRow > ViewBottom())
        ShowViewFrom(CursorRow - ViewRows + 1);
}

void ScrollView(int rows) {
    ShowViewFrom(ViewTop + rows);
    // The cursor is pulled into the view before PlaceCursor, which would otherwise scroll straight
    // back to it.
    if (CursorRow < ViewTop) CursorRow = static_cast<int16_t>(ViewTop);
    if (CursorRow > ViewBottom()) CursorRow = static_cast<int16_t>(ViewBottom());
    PlaceCursor();
}

ShortText PageSizeText() {
    ShortText text = DecimalText(LastColumn());
    Append(text, uint8_t{'x'});
    Append(text, DecimalText(LastRow()));
    return text;
}

namespace {

// Page of rows x columns with the cells of from that fit, the rest blank.
Page Resized(const Page& from, int rows, int columns) {
    Page resized = MakePage(rows, columns);
    const int keep_rows = std::min(rows, from.Rows);
    // The smaller width keeps the copies within both pages.
    const size_t keep_columns = static_cast<size_t>(std::min(columns, from.Columns));
    for (int row = 0; row < keep_rows; ++row) {
        std::memcpy(resized.Chars[row], from.Chars[row], keep_columns);
        std::memcpy(resized.Colors[row], from.Colors[row], keep_columns);
    }
    return resized;
}

}  // namespace

// Cells outside the new size are lost. Nothing is drawn here; that is left to the caller.
void ResizePage(int rows, int columns) {
    Canvas = Resized(Canvas, rows, columns);
    LineBuffer = Resized(LineBuffer, 1, columns);
    if (CursorRow > LastRow()) CursorRow = static_cast<int16_t>(LastRow());
    if (CursorColumn > PastLastColumn()) CursorColumn = static_cast<int16_t>(PastLastColumn());
    KeepViewInPage();
}

void PlaceCursor() {
    FollowCursor();
    // The colour is sent again because drawing cells leaves the last cell's colour set.
    WriteCodes(PageCursorText(CursorRow, CursorColumn) + ColorCodeText(CurrentColor));
}

void ShowModeCursor() {
    if (InsertMode)
        CursorBig();
    else
        CursorNormal();
}

// ViewFirstRow and ViewRows are not reset, since they follow the terminal and not the page.
void InitEditorState() {
    InstallShellPrompt();
    Canvas = MakePage(PageRows, PageColumns);
    LineBuffer = MakePage(1, PageColumns);
    PageSauce.reset();
    ViewTop = 1;
    LoopFlags = EditLoopFlags{};
    InsertMode = false;
    ScreenChanged = false;
    ActiveCharSet = 1;
    CurrentColor = 15;
    CursorRow = 1;
    CursorColumn = 1;
    UseAnsiColors = true;
    UseAvatarColors = true;
    ResetHistory();
    ResetBlocks();
    HalfBlockMode = false;
    PixelInBottom = false;
    BrushChar = StartBrushChar;
}

void ClearCanvas() {
    // Saved because the clearing is done in colour 15 and the colour in use must survive it.
    uint8_t remembered = ConsoleAttr;
    ConsoleAttr = 15;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    EmptyPage(Canvas);
    // A cleared page is no longer the file it was loaded from.
    PageSauce.reset();
    ConsoleAttr = remembered;
}

// Calls the overload that takes a page, not itself.
void NormalizeBlanks() { NormalizeBlanks(Canvas); }

void RepaintPromptRow() {
    CursorOff();
    // The view's last row is the one under the prompt row.
    DrawViewRow(ViewBottom());
    PlaceCursor();
    ShowModeCursor();
}

void Beep() {
    // Silent while keys are waiting, so a key held at an edge does not pile up bells.
    if (!KeyWaitingNow()) WriteCodes("\x07");
}

}  // namespace ruzoruda
