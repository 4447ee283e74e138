// The frames the terminal host sends, played into a terminal emulator: after
// every difference the emulator must show exactly the virtual screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "e2e/terminal_session.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_output.h"

namespace ruzoruda::e2e {
namespace {

constexpr int AnsiIndex[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct ModeCase {
    const char* Name;
    TerminalCaps Caps;
};

const ModeCase Modes[] = {
    {"24-bit", {ColorMode::TrueColor, false, true}},       {"256 colours", {ColorMode::Palette256, false, true}},
    {"16 colours", {ColorMode::Ansi16, false, true}},      {"8 colours and bold", {ColorMode::Ansi16, true, false}},
    {"monochrome", {ColorMode::Monochrome, false, false}},
};

uint32_t ExpectedFg(const VirtualTerminal& t, const TerminalCaps& caps, int fg) {
    switch (caps.Colors) {
        case ColorMode::TrueColor: return VgaColor(fg);
        case ColorMode::Palette256: return t.PaletteColor(Nearest256(VgaColor(fg)));
        default:
            if (caps.BrightByBold) return t.PaletteColor(AnsiIndex[fg & 7]);
            return t.PaletteColor(fg < 8 ? AnsiIndex[fg] : 8 + AnsiIndex[fg - 8]);
    }
}

uint32_t ExpectedBg(const VirtualTerminal& t, const TerminalCaps& caps, int bg) {
    switch (caps.Colors) {
        case ColorMode::TrueColor: return VgaColor(bg);
        case ColorMode::Palette256: return t.PaletteColor(Nearest256(VgaColor(bg)));
        default: return t.PaletteColor(AnsiIndex[bg]);
    }
}

// Every cell of the 80 x 25 screen as the emulator shows it; the first
// difference is reported.
::testing::AssertionResult ShowsScreen(const VirtualTerminal& t, const TerminalCaps& caps,
                                       const Cell (&cells)[ScreenHeight][ScreenWidth]) {
    for (int y = 1; y <= ScreenHeight; ++y) {
        for (int x = 1; x <= ScreenWidth; ++x) {
            const Cell& want = cells[y - 1][x - 1];
            CellView got = t.Cell(y, x);
            auto fail = [&](const char* what) {
                return ::testing::AssertionFailure()
                       << what << " at " << x << "," << y << " char " << int(want.Char) << " attr " << int(want.Attr);
            };
            char32_t glyph = BlankGlyph(want.Char) ? U' ' : Cp437CodePoint(want.Char);
            if (got.Glyph != glyph) return fail("glyph");
            if (caps.Colors == ColorMode::Monochrome) {
                bool reverse = (want.Attr & 0x77) == 0x70;
                if (got.Reverse != reverse) return fail("reverse");
                continue;
            }
            if (got.Bg != ExpectedBg(t, caps, (want.Attr >> 4) & 7)) return fail("background");
            if (BlankGlyph(want.Char)) continue;  // the foreground of a blank is not seen
            if (got.Fg != ExpectedFg(t, caps, want.Attr & 15)) return fail("foreground");
            if (got.Blink != ((want.Attr & 0x80) != 0)) return fail("blink");
            if (caps.BrightByBold && got.Bold != ((want.Attr & 8) != 0)) return fail("bold");
        }
    }
    return ::testing::AssertionSuccess();
}

void Scribble(std::mt19937& rng, Cell (&cells)[ScreenHeight][ScreenWidth]) {
    // A few attributes so that runs form, as they do in real screens.
    static const uint8_t attrs[] = {0x07, 0x0F, 0x1E, 0x4F, 0x8C, 0x70, 0x00, 0x3B};
    std::uniform_int_distribution<int> pick(0, 7), x_of(0, ScreenWidth - 1), y_of(0, ScreenHeight - 1);
    std::uniform_int_distribution<int> byte(0, 255), count(0, 40);
    switch (pick(rng) % 3) {
        case 0:  // scattered cells
            for (int n = count(rng); n > 0; --n)
                cells[y_of(rng)][x_of(rng)] = Cell{static_cast<uint8_t>(byte(rng)), attrs[pick(rng)]};
            break;
        case 1: {  // a filled rectangle, as a window opens
            int x1 = x_of(rng), x2 = x_of(rng), y1 = y_of(rng), y2 = y_of(rng);
            if (x1 > x2) std::swap(x1, x2);
            if (y1 > y2) std::swap(y1, y2);
            Cell fill{static_cast<uint8_t>(pick(rng) < 4 ? ' ' : byte(rng)), attrs[pick(rng)]};
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x) cells[y][x] = fill;
            break;
        }
        default: {  // a row of text through the last column
            int y = y_of(rng);
            uint8_t attr = attrs[pick(rng)];
            for (int x = x_of(rng); x < ScreenWidth; ++x) cells[y][x] = Cell{static_cast<uint8_t>(byte(rng)), attr};
            break;
        }
    }
}

TEST(TerminalRender, EmulatorShowsEveryFrameInEveryColourMode) {
    for (const ModeCase& mode : Modes) {
        SCOPED_TRACE(mode.Name);
        VirtualTerminal t(30, 100);  // larger than the screen: drawn at the top-left
        TerminalFrame frame;
        Cell cells[ScreenHeight][ScreenWidth];
        for (auto& row : cells)
            for (auto& c : row) c = Cell{' ', 7};
        std::mt19937 rng(1234);
        std::uniform_int_distribution<int> x_of(1, ScreenWidth), y_of(1, ScreenHeight), line(0, 15);
        for (int step = 0; step < 300; ++step) {
            if (step > 0) Scribble(rng, cells);
            CursorView cursor;
            cursor.X = x_of(rng);
            cursor.Y = y_of(rng);
            cursor.TopLine = static_cast<uint8_t>(step % 7 == 0 ? 14 : line(rng) % 8);
            cursor.BottomLine = static_cast<uint8_t>(step % 7 == 0 ? 0 : 7);
            std::string out;
            RenderFrame(frame, mode.Caps, cells, cursor, out);
            t.Feed(out);
            ASSERT_TRUE(ShowsScreen(t, mode.Caps, cells)) << "frame " << step;
            bool hidden = cursor.TopLine > cursor.BottomLine;
            ASSERT_EQ(t.CursorVisible, !hidden) << "frame " << step;
            if (!hidden) {
                ASSERT_EQ(t.CursorRow(), cursor.Y) << "frame " << step;
                ASSERT_EQ(t.CursorColumn(), cursor.X) << "frame " << step;
            }
        }
        for (int y = 1; y <= 30; ++y) EXPECT_EQ(t.RowText(y).size() <= 80 * 3, true);
        for (int y = 26; y <= 30; ++y) EXPECT_EQ(t.RowText(y), "") << "drawn below the screen";
    }
}

TEST(TerminalRender, UnchangedFrameSendsNothingAndARepaintRestoresAll) {
    const TerminalCaps caps;
    Cell cells[ScreenHeight][ScreenWidth];
    for (auto& row : cells)
        for (auto& c : row) c = Cell{0xB1, 0x1E};
    TerminalFrame frame;
    CursorView cursor;
    std::string out;
    RenderFrame(frame, caps, cells, cursor, out);
    out.clear();
    RenderFrame(frame, caps, cells, cursor, out);
    EXPECT_EQ(out, "");

    // The terminal was cleared behind our back (a resize): a repaint draws all.
    VirtualTerminal t(25, 80);
    frame.Valid = false;
    out.clear();
    RenderFrame(frame, caps, cells, cursor, out);
    t.Feed(out);
    EXPECT_TRUE(ShowsScreen(t, caps, cells));
}

// A view that moves by a row or a few is scrolled by the terminal: about a
// row of bytes each, and the emulator shows the screen exactly; the status
// line stays.
TEST(TerminalRender, AScrolledViewSendsTheRowsThatCameIn) {
    const TerminalCaps caps;
    std::mt19937 random(7);
    std::vector<std::vector<Cell>> page(60, std::vector<Cell>(ScreenWidth));
    for (auto& row : page)
        for (auto& c : row) c = Cell{static_cast<uint8_t>(33 + random() % 90), static_cast<uint8_t>(random() % 128)};
    Cell cells[ScreenHeight][ScreenWidth];
    auto show_from = [&](int top) {
        for (int y = 0; y < ScreenHeight - 1; ++y)
            for (int x = 0; x < ScreenWidth; ++x) cells[y][x] = page[static_cast<size_t>(top + y)][x];
        for (int x = 0; x < ScreenWidth; ++x) cells[ScreenHeight - 1][x] = Cell{'=', 0x1B};
    };
    TerminalFrame frame;
    CursorView cursor;
    VirtualTerminal t(25, 80);
    std::string out;
    show_from(10);
    RenderFrame(frame, caps, cells, cursor, out);
    t.Feed(out);
    // Every cell another colour: a row that comes in takes about 2,000
    // bytes, the whole screen 50,000.
    for (int previous = 10; int top : {11, 12, 10, 13, 9}) {
        SCOPED_TRACE(top);
        show_from(top);
        out.clear();
        RenderFrame(frame, caps, cells, cursor, out);
        t.Feed(out);
        EXPECT_TRUE(ShowsScreen(t, caps, cells));
        EXPECT_LT(out.size(), 2300u * static_cast<size_t>(std::abs(top - previous)));
        previous = top;
    }
}

// A repaint clears in the commonest blank's colour (on terminals whose clear
// takes the pen's background) and draws the rest; the emulator must show the
// page exactly, with the clear or without it, and the next frame's changes
// must land on what the repaint left.
TEST(TerminalRender, RepaintsClearInTheCommonestColourAndDrawTheRest) {
    using Page = void (*)(Cell(&)[ScreenHeight][ScreenWidth]);
    const std::pair<const char*, Page> pages[] = {
        {"blank in grey", [](Cell(&)[ScreenHeight][ScreenWidth]) {}},
        {"blue page with text and a grey status row",
         [](Cell(&c)[ScreenHeight][ScreenWidth]) {
             for (auto& row : c)
                 for (auto& cell : row) cell = Cell{' ', 0x1F};
             for (int x = 0; x < ScreenWidth; ++x) c[24][x] = Cell{static_cast<uint8_t>('A' + x % 26), 0x70};
             c[3][10] = Cell{0xDB, 0x1E};
             c[3][11] = Cell{' ', 0x9E};  // a blinking blank on the same background
             c[4][79] = Cell{0, 0x4F};    // a blank of another colour in the last column
         }},
        {"blanks in many foregrounds on black, a few cells of colour",
         [](Cell(&c)[ScreenHeight][ScreenWidth]) {
             for (int y = 0; y < ScreenHeight; ++y)
                 for (int x = 0; x < ScreenWidth; ++x)
                     c[y][x] = Cell{static_cast<uint8_t>(x % 3 ? ' ' : 255), static_cast<uint8_t>((x + y) % 16)};
             c[12][40] = Cell{'*', 0x2C};
             c[0][0] = Cell{' ', 0x60};
         }},
    };
    for (const ModeCase& mode : Modes) {
        for (bool erase : {true, false}) {
            TerminalCaps caps = mode.Caps;
            caps.BackColorErase = erase;
            for (const auto& [name, fill] : pages) {
                SCOPED_TRACE(std::string(mode.Name) + ", " + name + (erase ? ", clear in colour" : ", every cell"));
                Cell cells[ScreenHeight][ScreenWidth];
                for (auto& row : cells)
                    for (auto& c : row) c = Cell{' ', 7};
                fill(cells);
                VirtualTerminal t(25, 80);
                t.Feed("\x1b[44mstale\x1b[2J\x1b[31mold text");
                TerminalFrame frame;
                CursorView cursor;
                std::string out;
                RenderFrame(frame, caps, cells, cursor, out);
                t.Feed(out);
                ASSERT_TRUE(ShowsScreen(t, caps, cells));

                cells[3][10] = Cell{' ', 0x07};
                cells[20][5] = Cell{'x', 0x1F};
                cells[24][79] = Cell{'z', 0x0C};
                out.clear();
                RenderFrame(frame, caps, cells, cursor, out);
                t.Feed(out);
                ASSERT_TRUE(ShowsScreen(t, caps, cells));
            }
        }
    }
}

TEST(TerminalRender, MovesAfterWritingTheLastColumn) {
    // Writing column 80 leaves the terminal waiting to wrap: the next move
    // must not count from a column 81.
    const TerminalCaps caps;
    Cell cells[ScreenHeight][ScreenWidth];
    for (auto& row : cells)
        for (auto& c : row) c = Cell{' ', 7};
    VirtualTerminal t(25, 80);
    TerminalFrame frame;
    CursorView cursor;
    std::string out;
    RenderFrame(frame, caps, cells, cursor, out);
    for (int x = 70; x < ScreenWidth; ++x) cells[0][x] = Cell{'a', 7};
    cells[1][74] = Cell{'b', 7};
    cursor.X = 76;
    cursor.Y = 2;
    RenderFrame(frame, caps, cells, cursor, out);
    t.Feed(out);
    EXPECT_TRUE(ShowsScreen(t, caps, cells)) << t.Dump();
    EXPECT_EQ(t.CursorColumn(), 76);
}

TEST(TerminalRender, CursorShapes) {
    struct Case {
        uint8_t Top, Bottom;
        int Lines;
        const char* Style;
    } cases[] = {
        {6, 7, 8, "\x1b[3 q"},                                                     // normal: an underline
        {4, 7, 8, "\x1b[1 q"},                                                     // half the cell: a block
        {0, 7, 8, "\x1b[1 q"}, {12, 13, 14, "\x1b[3 q"}, {14, 0, 8, "\x1b[?25l"},  // top below bottom: hidden
    };
    Cell cells[ScreenHeight][ScreenWidth] = {};
    for (const Case& c : cases) {
        TerminalFrame frame;
        frame.Valid = true;
        std::memcpy(frame.Shown, cells, sizeof cells);
        CursorView cursor;
        cursor.TopLine = c.Top;
        cursor.BottomLine = c.Bottom;
        cursor.CellLines = c.Lines;
        std::string out;
        RenderFrame(frame, TerminalCaps{}, cells, cursor, out);
        EXPECT_NE(out.find(c.Style), std::string::npos) << int(c.Top) << "-" << int(c.Bottom);
    }
}

TEST(TerminalRender, FinalScreenKeepsTheBannerInItsColours) {
    Cell cells[ScreenHeight][ScreenWidth];
    for (auto& row : cells)
        for (auto& c : row) c = Cell{' ', 7};
    const char banner[] = "RUZORUDA v0.07\xE1";
    for (size_t i = 0; banner[i]; ++i) cells[4][17 + i] = Cell{static_cast<uint8_t>(banner[i]), 0x0C};
    std::string text = FinalScreenText(TerminalCaps{}, cells);
    VirtualTerminal t(5, 80);
    t.Feed(text);
    EXPECT_EQ(t.RowText(1), std::string(17, ' ') + "RUZORUDA v0.07\xc3\x9f");
    EXPECT_EQ(t.Cell(1, 18).Fg, 0xFF5555u);
    EXPECT_EQ(t.CursorRow(), 2) << "one line, then the prompt";
    // Attributes are reset at the end of the line, so the shell's prompt is plain.
    EXPECT_NE(text.rfind("\x1b[0m\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ruzoruda::e2e
