/*
 * Flips a rectangle of the page in place, left to right or top to bottom. Each flip makes two
 * passes: cells trade places together with their colours, then every character in the rectangle is
 * replaced by its mirror image from a 256-entry table built at compile time, so that box corners
 * still join. Only page cells change; nothing here draws or sets ScreenChanged, which is left to
 * the caller.
 */
#include "editor/mirror.h"

#include <array>
#include <utility>

#include "editor/canvas.h"

namespace ruzoruda {

namespace {

using Pair = std::pair<uint8_t, uint8_t>;

// Characters that trade places in a mirror beside them. The line characters
// with a vertical stroke through the middle (│ ┬ ┴ ┼ and their double forms)
// and the shades are their own images.
constexpr Pair LeftRightPairs[] = {
    {0xDA, 0xBF}, {0xC0, 0xD9}, {0xC3, 0xB4},  // ┌┐ └┘ ├┤
    {0xC9, 0xBB}, {0xC8, 0xBC}, {0xCC, 0xB9},  // ╔╗ ╚╝ ╠╣
    {0xD5, 0xB8}, {0xD4, 0xBE}, {0xC6, 0xB5},  // ╒╕ ╘╛ ╞╡
    {0xD6, 0xB7}, {0xD3, 0xBD}, {0xC7, 0xB6},  // ╓╖ ╙╜ ╟╢
    {0xDD, 0xDE},                              // ▌▐
    {0x11, 0x10}, {0x1B, 0x1A},                // ◄► ←→
    {'/', '\\'},  {'(', ')'},   {'<', '>'},   {'[', ']'},
    {'{', '}'},   {0xAE, 0xAF}, {0xF3, 0xF2}, {0xA9, 0xAA},  // «» ≤≥ ⌐¬
};

// Characters that trade places in a mirror below them.
constexpr Pair TopBottomPairs[] = {
    {0xDA, 0xC0}, {0xBF, 0xD9}, {0xC2, 0xC1},  // ┌└ ┐┘ ┬┴
    {0xC9, 0xC8}, {0xBB, 0xBC}, {0xCB, 0xCA},  // ╔╚ ╗╝ ╦╩
    {0xD5, 0xD4}, {0xB8, 0xBE}, {0xD1, 0xCF},  // ╒╘ ╕╛ ╤╧
    {0xD6, 0xD3}, {0xB7, 0xBD}, {0xD2, 0xD0},  // ╓╙ ╖╜ ╥╨
    {0xDF, 0xDC},                              // ▀▄
    {0x1E, 0x1F}, {0x18, 0x19},                // ▲▼ ↑↓
    {'/', '\\'},  {0xAD, '!'},                 // ¡!
};

using MirrorTable = std::array<uint8_t, 256>;

// Starts as the identity, so an unlisted byte maps to itself, and enters each pair both ways, so
// flipping twice restores the character. That holds only while a byte stands in at most one pair
// of a list: a second pair would overwrite its entry.
template <size_t N>
constexpr MirrorTable TableOf(const Pair (&pairs)[N]) {
    MirrorTable table{};
    for (int ch = 0; ch < 256; ++ch) table[static_cast<size_t>(ch)] = static_cast<uint8_t>(ch);
    for (const Pair& pair : pairs) {
        table[pair.first] = pair.second;
        table[pair.second] = pair.first;
    }
    return table;
}

constexpr MirrorTable LeftRight = TableOf(LeftRightPairs);
constexpr MirrorTable TopBottom = TableOf(TopBottomPairs);

void SwapCells(int row1, int column1, int row2, int column2) {
    std::swap(CharAt(row1, column1), CharAt(row2, column2));
    std::swap(ColorAt(row1, column1), ColorAt(row2, column2));
}

}  // namespace

uint8_t MirrorLeftRight(uint8_t ch) { return LeftRight[ch]; }
uint8_t MirrorTopBottom(uint8_t ch) { return TopBottom[ch]; }

void FlipBlockLeftRight(const PageRect& rect) {
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        for (int left = rect.Left, right = rect.Right; left < right; ++left, --right) SwapCells(row, left, row, right);
        // Covers the full width because a middle column is not swapped: with columns 3 to 7,
        // column 5 stays put, yet its '/' must still turn.
        for (int column = rect.Left; column <= rect.Right; ++column)
            CharAt(row, column) = MirrorLeftRight(CharAt(row, column));
    }
}

void FlipBlockTopBottom(const PageRect& rect) {
    for (int top = rect.Top, bottom = rect.Bottom; top < bottom; ++top, --bottom)
        for (int column = rect.Left; column <= rect.Right; ++column) SwapCells(top, column, bottom, column);
    // Colours need no change of their own: ▀ in 0x3C becomes ▄ in 0x3C, which moves colour 12 to
    // the bottom half.
    for (int row = rect.Top; row <= rect.Bottom; ++row)
        for (int column = rect.Left; column <= rect.Right; ++column)
            CharAt(row, column) = MirrorTopBottom(CharAt(row, column));
}

}  // namespace ruzoruda
