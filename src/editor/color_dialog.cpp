#include "editor/color_dialog.h"

#include "editor/canvas.h"
#include "editor/status_line.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "toolkit/direct_writes.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

// Backgrounds run left to right, foregrounds top to bottom; each cell is
// three columns wide.
int GridColumn(int background) { return 28 + 3 * background; }
int GridRow(int foreground) { return 6 + foreground; }

uint8_t GridColor(int foreground, int background) { return static_cast<uint8_t>(foreground + 16 * background); }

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
            case KeyChar::Enter: case KeyChar::Esc: case Scan::Up: case Scan::Left: case Scan::Right: case Scan::Down:
                return key;
            default: break;
        }
    }
}

}  // namespace

void DrawColorGrid() {
    for (int foreground = 0; foreground < 16; ++foreground)
        for (int background = 0; background < 8; ++background)
            PutText(GridColumn(background), GridRow(foreground), foreground, background, " * ");
}

uint8_t PickColor(uint8_t initial, ColorPreview preview) {
    DrawColorGrid();
    const uint8_t start = initial & 0x7F;
    int foreground = start % 16;
    int background = (start / 16) % 8;
    for (;;) {
        DrawMarker(foreground, background);
        if (preview) preview(GridColor(foreground, background));
        PcKey key = WaitForDialogKey();
        DrawPlainCell(foreground, background);
        if (key.Extended) {
            switch (key.Code) {
                case Scan::Down: foreground = (foreground + 1) % 16; break;
                case Scan::Up: foreground = (foreground + 15) % 16; break;
                case Scan::Right: background = (background + 1) % 8; break;
                case Scan::Left: background = (background + 7) % 8; break;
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
