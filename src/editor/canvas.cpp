#include "editor/canvas.h"

#include "editor/blocks.h"
#include "editor/edit_loop.h"
#include "editor/half_blocks.h"
#include "editor/mouse_drawing.h"
#include "editor/undo.h"

#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/sauce.h"
#include "screenfiles/shell.h"
#include "toolkit/windows.h"

namespace ruzoruda {

CanvasPlanes Canvas;
LineBufferPlanes LineBuffer;
int16_t CursorRow = 1;
int16_t CursorColumn = 1;
uint8_t CurrentColor = 15;
bool InsertMode = false;
int16_t ActiveCharSet = 1;
bool ScreenChanged = false;


namespace {

void EmptyPage() {
    for (int row = 0; row < PageRows; ++row)
        for (int column = 0; column < PageColumns; ++column) {
            Canvas.Chars[row][column] = ' ';
            Canvas.Colors[row][column] = 15;
        }
}

}  // namespace

ShortText CursorPositionText(int row, int column) {
    ShortText text("\x1b[");
    Append(text, DecimalText(row));
    Append(text, uint8_t{';'});
    Append(text, DecimalText(column));
    Append(text, uint8_t{'H'});
    return text;
}

ShortText PromptRowText(uint8_t colour, std::string_view text) {
    ShortText codes("\x1b[24;1H");
    Append(codes, ColorCodeText(colour));
    Append(codes, "\x1b[0K");
    Append(codes, text.substr(0, PromptRowWidth));
    return codes;
}

void ShowQuotingMessage(uint8_t colour, std::string_view before, uint8_t quote_colour, const ShortText& quoted,
                        std::string_view after) {
    before = before.substr(0, PromptRowWidth);
    after = after.substr(0, PromptRowWidth - before.size());
    const int room = PromptRowWidth - static_cast<int>(before.size() + after.size());
    ShortText shown = quoted;
    if (shown.Length > room) {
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

ShortText ScreenColorText(uint8_t colour) {
    ShortText text = ColorCodeText(colour);
    // The AVATAR colour code leaves bit 7 out; its blink code puts it back,
    // so that the screen holds the page's colour whole (blink, or under iCE
    // colours a bright background).
    if ((colour & 0x80) && UseAvatarColors) Append(text, "\x16\x02");
    return text;
}

void DrawCell(uint8_t colour, uint8_t ch) {
    WriteCodes(ScreenColorText(colour));
    WriteGlyph(ch);
}

void PlaceCursor() { WriteCodes(CursorPositionText(CursorRow, CursorColumn) + ScreenColorText(CurrentColor)); }

void ShowModeCursor() {
    if (InsertMode)
        CursorBig();
    else
        CursorNormal();
}

void InitEditorState() {
    InstallShellPrompt();
    for (int column = 0; column < PageColumns; ++column) {
        LineBuffer.Chars[column] = ' ';
        LineBuffer.Colors[column] = 15;
    }
    EmptyPage();
    QuitRequested = false;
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
    uint8_t remembered = ConsoleAttr;
    ConsoleAttr = 15;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    EmptyPage();
    // A cleared page is no longer the file it was loaded from.
    PageSauce.reset();
    ConsoleAttr = remembered;
}

void CaptureScreen() {
    for (int row = 1; row <= PageRows; ++row)
        for (int column = 1; column <= PageColumns; ++column) {
            Canvas.Colors[row - 1][column - 1] = ReadCellAttr(column, row);
            Canvas.Chars[row - 1][column - 1] = ReadCellChar(column, row);
        }
}

void NormalizeBlanks() {
    for (int row = 0; row < PageRows; ++row)
        for (int column = 0; column < PageColumns; ++column)
            if (Canvas.Colors[row][column] < 16 && Canvas.Chars[row][column] == ' ') Canvas.Colors[row][column] = 15;
}

bool PromptRowHeld = false;

void RepaintPromptRow() {
    CursorOff();
    WriteCodes("\x1b[24;1H");
    for (int column = 0; column < PageColumns; ++column)
        DrawCell(Canvas.Colors[PageRows - 1][column], Canvas.Chars[PageRows - 1][column]);
    PlaceCursor();
    ShowModeCursor();
}

void Beep() {
    if (!KeyWaitingNow()) WriteCodes("\x07");
}

}  // namespace ruzoruda
