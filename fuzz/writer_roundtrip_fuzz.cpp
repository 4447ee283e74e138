// An arbitrary page through the writer and back through the loader: what the
// ANSI and AVATAR files show is the page that was saved, blink included, and
// a plain text file gives back every character in the colour a file starts
// in.
//
// The input becomes a page in one of two ways, chosen by the low bit of the
// first byte: even, the bytes after it are the cells themselves (character,
// colour, row by row; cells past the end of the input are blanks on black);
// odd, the whole input is played as a screen file and the page is what it
// drew, so that the screens of the corpus seed real pictures.
//
// What a screen file cannot carry is taken out of the page first: characters
// drawn black on black (colour 0, which the AVATAR writer may take as already
// in effect when it is not), and the bytes the editor never puts into a page
// because every format plays them as controls (BEL, BS, TAB, LF, FF, CR, SUB,
// ESC). The files are saved under the names the save command gives them, so
// that .ANS and .ASC play without AVATAR codes, and read back as CP437: a
// page whose bytes happen to be UTF-8 would otherwise be read as such.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/canvas.h"
#include "fuzz_machine.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/play_file.h"
#include "screenfiles/writer.h"

using namespace ruzoruda;

namespace {

enum class Format { Ansi, Avatar, Ascii };

const char* FormatName(Format format) {
    switch (format) {
        case Format::Ansi: return "ANS";
        case Format::Avatar: return "AVT";
        default: return "ASC";
    }
}

std::string SavedPath(Format format) { return FuzzFilePath() + "." + FormatName(format); }

// The page as the load command makes it of a scratch file.
void PlayScratchFileIntoPage(const std::string& path = FuzzFilePath()) {
    TextFile file;
    AssignFile(file, path);
    ResetFile(file);
    if (LastIoResult() != 0) std::abort();
    if (!PlayFileIntoPage(file, Canvas, PageSauce)) std::abort();
    CloseFile(file);
}

void PlayBytes(const uint8_t* data, size_t size) {
    WriteFuzzFile(data, size);
    PlayScratchFileIntoPage();
}

void BuildPage(const uint8_t* data, size_t size, Page& page) {
    StartFuzzMachine();
    if (size && (data[0] & 1)) {
        PlayBytes(data, size);
        page = Canvas;
    } else {
        page = MakePage(PageRows, PageColumns);
        page.Colors.Cells.assign(page.Colors.Cells.size(), 7);
        size_t at = 1;
        for (int cell = 0; cell < PageRows * PageColumns && at < size; ++cell) {
            int row = cell / PageColumns, column = cell % PageColumns;
            page.Chars[row][column] = data[at++];
            if (at < size) page.Colors[row][column] = data[at++];
        }
    }
    for (int row = 0; row < page.Rows; ++row)
        for (int column = 0; column < page.Columns; ++column) {
            uint8_t& ch = page.Chars[row][column];
            uint8_t& color = page.Colors[row][column];
            if (!FilesCarry(ch)) ch ^= 0x40;
            if (color == 0 && ch != ' ') color = 8;
        }
}

void WriteAs(Format format, const Page& page) {
    Canvas = page;
    const SaveFormat save_format = format == Format::Ansi     ? SaveFormat::Ansi
                                   : format == Format::Avatar ? SaveFormat::Avatar
                                                              : SaveFormat::Ascii;
    TextFile file;
    AssignFile(file, SavedPath(format));
    const SauceRecord* sauce = PageSauce ? &*PageSauce : nullptr;
    if (WriteScreen(Canvas, sauce, save_format, ScreenOutput{nullptr, &file}) != WriteResult::Written) std::abort();
}

void LoadBack(Format format) {
    StartFuzzMachine();
    ScreenFileCharset = FileCharset::Cp437;
    PlayScratchFileIntoPage(SavedPath(format));
    ScreenFileCharset = FileCharset::Detect;
    unlink(SavedPath(format).c_str());
    if (!ConsoleInvariantsHold()) std::abort();
}

bool IsBlankOnBlack(uint8_t ch, uint8_t color) { return ch == ' ' && color < 16; }

bool CellsMatch(Format format, uint8_t want_ch, uint8_t want_color, uint8_t got_ch, uint8_t got_color) {
    if (format == Format::Ascii) return want_ch == got_ch && got_color == (got_ch == ' ' ? 15 : FileStartColor);
    if (IsBlankOnBlack(want_ch, want_color)) return IsBlankOnBlack(got_ch, got_color);
    if (want_ch != got_ch) return false;
    // The AVATAR writer gives a blank the colour of the cell before it when
    // the two share a background: only the background (and blink, a bright
    // background in iCE colours) of a blank shows.
    if (format == Format::Avatar && want_ch == ' ') return (want_color & 0xF0) == (got_color & 0xF0);
    return want_color == got_color;
}

// The cell of the page loaded back; a blank in colour 15 outside it.
uint8_t BackChar(int row, int column) {
    return row < Canvas.Rows && column < Canvas.Columns ? Canvas.Chars[row][column] : ' ';
}
uint8_t BackColor(int row, int column) {
    return row < Canvas.Rows && column < Canvas.Columns ? Canvas.Colors[row][column] : 15;
}

[[noreturn]] void ReportMismatch(Format format, int row, int column, const Page& page) {
    std::fprintf(stderr,
                 "round trip through %s: row %d column %d was char 0x%02X colour 0x%02X, "
                 "came back char 0x%02X colour 0x%02X\n",
                 FormatName(format), row + 1, column + 1, page.Chars[row][column], page.Colors[row][column],
                 BackChar(row, column), BackColor(row, column));
    std::abort();
}

void CheckRoundTrip(Format format, const Page& page) {
    WriteAs(format, page);
    LoadBack(format);
    // Every row and column comes back; the page may come back taller or
    // wider only with blanks (the picture decides the size).
    for (int row = 0; row < page.Rows; ++row)
        for (int column = 0; column < page.Columns; ++column)
            if (!CellsMatch(format, page.Chars[row][column], page.Colors[row][column], BackChar(row, column),
                            BackColor(row, column)))
                ReportMismatch(format, row, column, page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Page page;
    BuildPage(data, size, page);
    CheckRoundTrip(Format::Ansi, page);
    CheckRoundTrip(Format::Avatar, page);
    CheckRoundTrip(Format::Ascii, page);
    return 0;
}
