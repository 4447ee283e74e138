/*
 * Changes the page's dimensions, either from two questions on the prompt row or by parsing a
 * COLSxROWS text. The interactive path collects both numbers first and touches the page only after
 * every check has passed, so giving up at any point merely repaints the row. Zero serves
 * throughout as "no answer", which works because no permitted size is zero.
 */
#include "editor/commands/size.h"

#include <cstdlib>

#include "editor/canvas.h"
#include "editor/status_line.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "toolkit/read_line.h"
#include "toolkit/windows.h"

namespace ruzoruda {

int StartupPageRows = 0, StartupPageColumns = 0;

namespace {

constexpr uint8_t TextColor = 14, KeyColor = 11;

// Expects digits only, since nothing here rejects other characters. "132" builds up as 1, 13, 132;
// empty text gives 0.
int NumberOf(const ShortText& text) {
    int n = 0;
    for (int i = 0; i < text.Length; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

// Asks on row 24 for a number from low to high, the current one given; 0
// for Esc or a number out of range (after the message).
int AskNumber(const char* question, int low, int high, int current) {
    ShortText prompt = PromptRowText(TextColor, question);
    Append(prompt, ColorCodeText(KeyColor));
    WriteCodes(prompt);
    ShortText answer = ReadNumber(4, DecimalText(current));
    if (answer.Empty()) return 0;
    const int n = NumberOf(answer);
    if (n >= low && n <= high) return n;
    Beep();
    ShortText message("Error: ");
    Append(message, DecimalText(n));
    Append(message, " is not from ");
    Append(message, DecimalText(low));
    Append(message, " to ");
    Append(message, DecimalText(high));
    WriteCodes(PromptRowText(TextColor, message.View()));
    Pause(700);
    return 0;
}

// Whether a cell outside rows x columns holds anything but a blank.
bool DropsDrawing(int rows, int columns) {
    // Going from 80x50 to 79x24, rows 1 to 24 are checked at column 80 only and rows 25 to 50 from
    // column 1. A page that only grows has no cell to check.
    for (int row = 1; row <= LastRow(); ++row)
        // Rows that stay lose only the columns past the new width.
        for (int column = row > rows ? 1 : columns + 1; column <= LastColumn(); ++column)
            if (!IsPlainBlank(Canvas, row, column)) return true;
    return false;
}

bool ConfirmCut(int rows, int columns) {
    ShortText question("Drawing outside ");
    Append(question, DecimalText(columns));
    Append(question, uint8_t{'x'});
    Append(question, DecimalText(rows));
    Append(question, " is cut off. Go on? (y/N) :");
    WriteCodes(PromptRowText(TextColor, question.View()));
    PcKey key = ReadWholeTypedKey();
    return !key.Extended && (key.Code == 'y' || key.Code == 'Y');
}

}  // namespace

// For "80x50" the first number must stop at the x and the second at the end of the text, so
// "80x50a" fails. The range is tested while the values are still long, before narrowing to int,
// and on failure columns and rows keep what they held.
bool ParsePageSize(const char* text, int& columns, int& rows) {
    char* end = nullptr;
    long c = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* rest = end + 1;
    long r = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') return false;
    if (c < MinPageColumns || c > MaxPageColumns || r < MinPageRows || r > MaxPageRows) return false;
    columns = static_cast<int>(c);
    rows = static_cast<int>(r);
    return true;
}

void SizeCommand() {
    const int rows = AskNumber("Page rows (24-9999) : ", MinPageRows, MaxPageRows, LastRow());
    const int columns = rows ? AskNumber("Page columns (79-80) : ", MinPageColumns, MaxPageColumns, LastColumn()) : 0;
    // The order matters: the confirmation appears only for a valid, different size that would lose
    // drawing.
    if (rows == 0 || columns == 0 || (rows == LastRow() && columns == LastColumn()) ||
        (DropsDrawing(rows, columns) && !ConfirmCut(rows, columns))) {
        RepaintPromptRow();
        return;
    }
    // Noted before the resize, while the cells about to be cut are still there.
    NotePageCommand();
    ResizePage(rows, columns);
    ScreenChanged = true;
    RedrawView();
    ShowPageSize();
    PlaceCursor();
}

}  // namespace ruzoruda
