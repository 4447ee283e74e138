#include "editor/color_dialog.h"

#include "editor/canvas.h"
#include "editor/ice_colors.h"
#include "editor/status_line.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "toolkit/direct_writes.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

// Backgrounds run left to right, foregrounds top to bottom; each cell is
// three columns wide. Under iCE colours the grid has 16 backgrounds, the
// bright ones being bit 7, and a window wide enough for them.
int Backgrounds() { return IceColorsOn() ? 16 : 8; }
int GridLeft() { return IceColorsOn() ? 16 : 28; }
int GridColumn(int background) { return GridLeft() + 3 * background; }
int GridRow(int foreground) { return 6 + foreground; }

uint8_t GridColor(int foreground, int background) {
    return static_cast<uint8_t>(foreground + 16 * (background & 7) + (background >= 8 ? 0x80 : 0));
}

// The marker and the plain cell are written through the console, not as
// direct writes, so that they land where the console cursor is put.
void WriteConsoleText(const char* text, uint8_t attr) {
    ConsoleAttr = attr;
    for (const char* p = text; *p; ++p) WriteChar(static_cast<uint8_t>(*p));
}

void DrawMarker(int foreground, int background) {
    MoveCursor(GridColumn(background), GridRow(foreground));
    WriteConsoleText("[", 15);
    WriteConsoleText("*", GridColor(foreground, background));
    WriteConsoleText("]", 15);
}

void DrawPlainCell(int foreground, int background) {
    MoveCursor(GridColumn(background), GridRow(foreground));
    WriteConsoleText(" * ", GridColor(foreground, background));
}

// Waits for one of the keys the grid answers to; every other key is read
// and dropped. The letters H, K, M and P share their codes with the arrow
// scan codes, so they end the wait too, but as plain keys.
PcKey WaitForDialogKey() {
    for (;;) {
        while (!KeyWaiting()) {
        }
        PcKey key = ReadWholeKey();
        switch (key.Code) {
            case KeyChar::Enter:
            case KeyChar::Esc:
            case Scan::Up:
            case Scan::Left:
            case Scan::Right:
            case Scan::Down: return key;
            default: break;
        }
    }
}

}  // namespace

void DrawColorGrid() {
    for (int foreground = 0; foreground < 16; ++foreground)
        for (int background = 0; background < Backgrounds(); ++background)
            PutCells(GridColumn(background), GridRow(foreground), GridColor(foreground, background), " * ");
}

uint8_t PickColor(uint8_t initial, ColorPreview preview) {
    DrawColorGrid();
    const int backgrounds = Backgrounds();
    // Without iCE colours the grid offers no blinking colour.
    const uint8_t start = backgrounds == 16 ? initial : initial & 0x7F;
    int foreground = start % 16;
    int background = start / 16 % 8 + (start & 0x80 ? 8 : 0);
    for (;;) {
        DrawMarker(foreground, background);
        if (preview) preview(GridColor(foreground, background));
        PcKey key = WaitForDialogKey();
        DrawPlainCell(foreground, background);
        if (key.Extended) {
            switch (key.Code) {
                case Scan::Down: foreground = (foreground + 1) % 16; break;
                case Scan::Up: foreground = (foreground + 15) % 16; break;
                case Scan::Right: background = (background + 1) % backgrounds; break;
                case Scan::Left: background = (background + backgrounds - 1) % backgrounds; break;
                default: break;
            }
        } else if (key.Code == KeyChar::Enter) {
            return GridColor(foreground, background);
        } else if (key.Code == KeyChar::Esc) {
            return start;
        }
    }
}

void ChooseColor() {
    const uint8_t remembered = ConsoleAttr;
    CursorOff();
    if (IceColorsOn())
        OpenWindow(14, 5, 65, 22, 11, 1, 1);
    else
        OpenWindow(26, 5, 53, 22, 11, 1, 1);
    PutText(32, 5, 11, 1, "\xB4 Change Color \xC3");
    CurrentColor = PickColor(CurrentColor, ShowColorNumber);
    DiscardPastedKeys();
    CloseWindow();
    ConsoleAttr = remembered;
    ShowColorNumber(CurrentColor);
    ShowModeCursor();
}

}  // namespace ruzoruda
