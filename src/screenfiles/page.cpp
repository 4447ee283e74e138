/*
 * Builds, empties and normalises pages, treating both planes as flat arrays of equal length.
 */
#include "screenfiles/page.h"

namespace ruzoruda {

Page MakePage(int rows, int columns) {
    Page page;
    page.Rows = rows;
    page.Columns = columns;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    // The stride equals the columns, so rows lie without gaps and the plain passes below meet no
    // padding.
    page.Chars.Stride = page.Colors.Stride = columns;
    page.Chars.Cells.assign(cells, BlankChar);
    page.Colors.Cells.assign(cells, BlankColor);
    return page;
}

void EmptyPage(Page& page) {
    page.Chars.Cells.assign(page.Chars.Cells.size(), BlankChar);
    page.Colors.Cells.assign(page.Colors.Cells.size(), BlankColor);
}

// A colour below 16 has no background or blink bits: a space in 0x07 becomes 0x0F, one in 0x17
// stays.
void NormalizeBlanks(Page& page) {
    uint8_t* chars = page.Chars.Cells.data();
    uint8_t* colors = page.Colors.Cells.data();
    const size_t cells = page.Chars.Cells.size();
    for (size_t i = 0; i < cells; ++i)
        if (colors[i] < 16 && chars[i] == ' ') colors[i] = BlankColor;
}

}  // namespace ruzoruda
