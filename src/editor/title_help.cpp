#include "editor/title_help.h"

#include "editor/canvas.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"
#include "toolkit/direct_writes.h"
#include "toolkit/pages.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

constexpr char Credits[] = "Rovuvazovid and Rezivavur presents:";
constexpr char Subtitle[] = "BBS ASCII / ANSI / AVATAR SCREEN MAKER";

// A piece of the wallpaper, cut at the right edge: direct writes would run
// on into the next row.
void PutWallpaperPiece(int x, int y, int fg, const ShortText& text) {
    if (x > ScreenWidth) return;
    PutText(x, y, fg, 1, FirstChars(text, ScreenWidth - x + 1));
}

// The letters of the logo, seven columns each: '#' a full block, '^' an
// upper half, '_' a lower half, '[' a left half, ']' a right half; spaces
// are not written, so the wallpaper shows between the strokes.
constexpr int LetterWidth = 7, LetterHeight = 7;
using Letter = const char* [LetterHeight];

constexpr Letter LetterR = {"######_", "##   ##", "##   ##", "######^", "##  ^#_", "##   ##", "##   ##"};
constexpr Letter LetterU = {"##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "^#####^"};
constexpr Letter LetterZ = {"#######", "     ##", "    _#^", "  _#^  ", "_#^    ", "##     ", "#######"};
constexpr Letter LetterO = {"_#####_", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "^#####^"};
constexpr Letter LetterD = {"######_", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "######^"};
constexpr Letter LetterA = {"_#####_", "##   ##", "##   ##", "#######", "##   ##", "##   ##", "##   ##"};

constexpr const Letter* LogoLetters[] = {&LetterR, &LetterU, &LetterZ, &LetterO,
                                         &LetterR, &LetterU, &LetterD, &LetterA};

// The word on rows 8 to 14, columns 12 to 74, between a thin bar above
// (row 7) and below (row 15) reaching from column 11 to 75.
constexpr int LogoLeft = 12, LogoTop = 8, BarLeft = 11, BarRight = 75;

uint8_t BlockChar(char shape) {
    switch (shape) {
        case '#': return 0xDB;
        case '^': return 0xDF;
        case '_': return 0xDC;
        case '[': return 0xDD;
        case ']': return 0xDE;
        default: return ' ';
    }
}

// Writes the strokes of one row of shapes as runs, leaving the gaps alone.
void PutStrokes(int x, int y, int fg, const char* shapes) {
    for (int i = 0; shapes[i];) {
        if (shapes[i] == ' ') {
            ++i;
            continue;
        }
        ShortText run;
        int start = i;
        while (shapes[i] && shapes[i] != ' ') Append(run, BlockChar(shapes[i++]));
        PutText(x + start, y, fg, 1, run);
    }
}

// Waits for a key and consumes all of it: the scan code of an extended key
// is not left behind for the edit loop to type into the page.
void TakeAnyKey() {
    ReadWholeKey();
    DiscardPastedKeys();
}

// The help's pages, each line at column 14 from row 6; PgDn and PgUp turn
// the pages, any other key closes the window.
constexpr int HelpPageLines = 16;
using HelpPage = const char* [HelpPageLines];

constexpr HelpPage HelpPages[] = {
    {
        "Alt-A : Change text color attributes",
        "Alt-B : Insert Bbs control code",
        "Alt-C : Clear current screen",
        "Alt-H : This help",
        "Alt-I : Insert line",
        "Alt-J : Shell to Dos",
        "Alt-L : Load a screen",
        "Alt-S : Save current screen",
        "Alt-U : Undelete line (from buffer)",
        "Alt-X : Exit to dos",
        "Alt-Y : Delete current line (into buffer)",
        "Ctrl-Z: Undo the last change",
        "Ctrl-Y: Redo the change undone",
        "Alt-M : Mark block (C, X, Del, F1-F10, R)",
        "Alt-P : Paste block (from block buffer)",
        "Alt-G : Page size (24-9999 rows, 79-80 cols)",
    },
    {
        "Alt-T : Paste block, its blanks see-through",
        "Alt-D : Half-block drawing on/off",
        "Alt-E : iCE colors (16 backgrounds) on/off",
        "Alt-N : SAUCE title, author and group",
        "F1-F10: Type a character of the active set",
        "Alt-F1..F10, Alt-1..Alt-0: Character set 1-10",
        "Ins   : Insert / overtype",
        "Del   : Delete character (Ctrl-Bksp too)",
        "Esc   : Exit to dos (as Alt-X)",
        "Marking: H flip left-right, V flip top-bottom",
        "Half-block: Space paints, Del blacks a pixel",
        "Mouse : Left click moves the cursor",
        "Mouse : Left drag paints the brush (last F-key)",
        "Mouse : Right click takes a cell's color",
        "Mouse : Drag while marking marks the block",
        "Mouse wheel: Scroll the page",
    },
    {
        "Cursor keys: Move (half cells in half-block)",
        "Home, End: First and last column",
        "PgUp, PgDn: A screen up, down",
        "Ctrl-Home, Ctrl-End: First and last row",
        "Tab   : Next tab stop",
        "Enter : Start of the next row",
        "Bksp  : Delete left of the cursor",
        "Shift+mouse: The terminal's own selection",
        "Alt-V : Play the page as a caller sees it",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
    },
};
constexpr int HelpPageCount = static_cast<int>(sizeof HelpPages / sizeof HelpPages[0]);

void ShowHelpPage(int page) {
    for (int i = 0; i < HelpPageLines; ++i) {
        ShortText line(HelpPages[page][i]);
        while (line.Length < 55) Append(line, uint8_t{' '});
        PutText(14, 6 + i, 11, 1, line);
    }
    PutTextCentered(22, 11, 1,
                    page + 1 < HelpPageCount ? "\xB4 PgDn: more keys \xC3" : "\xB4 PgUp: back \xC3\xC4\xC4\xC4\xC4");
}

}  // namespace

void DrawTitleWallpaper() {
    const ShortText credits(Credits);
    ShortText spaced("  ");
    Append(spaced, credits);
    for (int row = 1; row <= ScreenHeight; ++row) {
        PutWallpaperPiece(1, row, 3, LastChars(credits, row + 2));
        PutWallpaperPiece(row + 3, row, 9, spaced);
        PutWallpaperPiece(row + 40, row, 3, spaced);
        if (row <= 3) PutWallpaperPiece(row + 77, row, 9, ShortText(" ") + FirstChars(credits, row + 1));
    }
}

void DrawLogo(int fg) {
    const ShortText upper_bar = RepeatChar(BarRight - BarLeft + 1, 0xDC);
    const ShortText lower_bar = RepeatChar(BarRight - BarLeft + 1, 0xDF);
    PutText(BarLeft, LogoTop - 1, fg, 1, upper_bar);
    for (int letter = 0; letter < 8; ++letter) {
        const Letter& shapes = *LogoLetters[letter];
        for (int row = 0; row < LetterHeight; ++row)
            PutStrokes(LogoLeft + letter * (LetterWidth + 1), LogoTop + row, fg, shapes[row]);
    }
    PutText(BarLeft, LogoTop + LetterHeight, fg, 1, lower_bar);
}

void ShowTitleScreen() {
    if (ScreenRows != ScreenHeight) ResetTextMode();
    CursorOff();
    CreateScreenPage(1, ScreenHeight);
    SelectScreenPage(1);
    DrawTitleWallpaper();
    ShowScreenPage(1, 1);
    DisposeScreenPage(1);
    // Disposing normally gives the display back as the target; make sure of
    // it when the page could not be made.
    SelectScreenPage(0);
    const int depth = WindowDepth;
    if (!KeyWaiting()) {
        DrawLogo(12);
        Pause(300);
        OpenWindow(21, 19, 62, 21, 14, 4, 1);
        PutText(23, 20, 14, 4, Subtitle);
    }
    TakeAnyKey();
    CursorNormal();
    if (WindowDepth > depth) CloseWindow();
    ClearCanvas();
    ShowModeCursor();
}

void ShowHelp() {
    CursorOff();
    OpenWindow(10, 4, 70, 22, 11, 1, 1);
    PutTextCentered(4, 11, 1, "\xB4 Ruzoruda Help \xC3");
    for (int page = 0;;) {
        ShowHelpPage(page);
        PcKey key = ReadWholeKey();
        if (key.Extended && key.Code == Scan::PgDn && page + 1 < HelpPageCount)
            ++page;
        else if (key.Extended && key.Code == Scan::PgUp && page > 0)
            --page;
        else
            break;
    }
    DiscardPastedKeys();
    CloseWindow();
    ShowModeCursor();
}

}  // namespace ruzoruda
