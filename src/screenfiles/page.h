// A page of cells: the drawing, the block buffer, the line buffer and
// undo's copies are all one. It carries its own size; the planes hold one
// byte per cell, row by row, so that Chars[row - 1][column - 1] is the cell
// at (column, row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruzoruda {

// The size of a new page: the screen's rows 1 to 24, columns 1 to 79.
constexpr int StandardPageRows = 24;
constexpr int StandardPageColumns = 79;

// The sizes a page may have.
constexpr int MinPageRows = StandardPageRows, MaxPageRows = 9999;
constexpr int MinPageColumns = StandardPageColumns, MaxPageColumns = 80;
// A row drawn up to this column, the screen's last, is written without a
// line end: the terminal goes on to the next row by itself.
constexpr int FullRowColumns = 80;

constexpr uint8_t BlankChar = ' ';
constexpr uint8_t BlankColor = 15;  // white on black

// One plane: a byte per cell, rows of Stride bytes.
struct PagePlane {
    int Stride = 0;
    std::vector<uint8_t> Cells;

    uint8_t* operator[](int row) { return Cells.data() + static_cast<size_t>(row) * static_cast<size_t>(Stride); }
    const uint8_t* operator[](int row) const {
        return Cells.data() + static_cast<size_t>(row) * static_cast<size_t>(Stride);
    }
    bool operator==(const PagePlane&) const = default;
};

struct Page {
    int Rows = 0;
    int Columns = 0;
    PagePlane Chars;   // CP437 characters
    PagePlane Colors;  // TextAttributes

    bool operator==(const Page&) const = default;
};

// A page of rows x columns, every cell a space in colour 15.
Page MakePage(int rows, int columns);
// Every cell of the page a space in colour 15; the size stays.
void EmptyPage(Page& page);
// A blank on black shows nothing, whatever its foreground.
inline bool IsPlainBlank(const Page& page, int row, int column) {
    return page.Chars[row - 1][column - 1] == ' ' && page.Colors[row - 1][column - 1] < 16;
}
// Blank cells on a black background, blink off, get colour 15; no other
// cell changes.
void NormalizeBlanks(Page& page);

}  // namespace ruzoruda
