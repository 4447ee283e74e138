// ruzoruda-convert --to utf8 shown by a terminal emulator: the page's
// glyphs and colours, cell for cell, and the terminal's colours left as
// they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/terminal_session.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_output.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

// The page the converter loads, plane by plane, from its JSON, of the size
// its "rows" and "columns" give.
struct Page {
    int Rows = 0, Columns = 0;
    std::vector<std::vector<int>> Chars, Attrs;
};

bool ReadPage(const std::string& json, Page& page) {
    size_t size_at = json.find("\"rows\": ");
    if (size_at == std::string::npos ||
        std::sscanf(json.c_str() + size_at, "\"rows\": %d, \"columns\": %d", &page.Rows, &page.Columns) != 2)
        return false;
    size_t at = 0;
    for (auto* plane : {&page.Chars, &page.Attrs}) {
        plane->assign(static_cast<size_t>(page.Rows), std::vector<int>(static_cast<size_t>(page.Columns)));
        for (int r = 0; r < page.Rows; ++r)
            for (int c = 0; c < page.Columns; ++c) {
                at = json.find_first_of("0123456789", at);
                if (at == std::string::npos || at > size_at) return false;
                size_t end = json.find_first_not_of("0123456789", at);
                (*plane)[r][c] = std::stoi(json.substr(at, end - at));
                at = end;
            }
    }
    return true;
}

int AnsiIndex(int pc) {
    static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc & 7] + (pc & 8);
}

enum class Mode { TrueColor, Palette256, Ansi16 };

// What the emulator should show for a PC colour in the mode.
uint32_t Expected(const VirtualTerminal& term, Mode mode, int colour) {
    switch (mode) {
        case Mode::TrueColor: return VgaColor(colour);
        case Mode::Palette256: return term.PaletteColor(Nearest256(VgaColor(colour)));
        default: return term.PaletteColor(AnsiIndex(colour));
    }
}

void ExpectShown(const std::string& file, const char* options, Mode mode, bool ice) {
    SCOPED_TRACE(file + " " + options);
    Page page;
    ASSERT_TRUE(ReadPage(ConverterOutput("--to json '" + file + "'"), page));
    std::string text = ConverterOutput(std::string("--to utf8 ") + options + " '" + file + "' -");
    ASSERT_FALSE(text.empty());
    // cat writes to a terminal whose line discipline sends each LF as CR LF.
    std::string shown;
    for (char ch : text) shown += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // A terminal a row taller than the page shows it whole.
    VirtualTerminal term(page.Rows + 1, 80);
    term.Feed(shown);
    int wrong = 0;
    for (int r = 0; r < page.Rows; ++r)
        for (int c = 0; c < page.Columns; ++c) {
            CellView cell = term.Cell(r + 1, c + 1);
            int ch = page.Chars[r][c], attr = page.Attrs[r][c];
            bool blink = attr & 0x80;
            int bg = ((attr >> 4) & 7) + (blink && ice ? 8 : 0);
            bool ok = cell.Glyph == Cp437CodePoint(static_cast<uint8_t>(ch));
            // The page's own black may be the terminal's default there: a
            // trailing blank on black is left out.
            ok = ok && (cell.Bg == Expected(term, mode, bg) || (bg == 0 && BlankGlyph(static_cast<uint8_t>(ch))));
            if (!BlankGlyph(static_cast<uint8_t>(ch))) ok = ok && cell.Fg == Expected(term, mode, attr & 15);
            if (!BlankGlyph(static_cast<uint8_t>(ch))) ok = ok && cell.Blink == (blink && !ice);
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "row " << r + 1 << " column " << c + 1 << ": char " << ch << " attr " << attr
                              << " shown as U+" << std::hex << static_cast<uint32_t>(cell.Glyph) << " fg " << cell.Fg
                              << " bg " << cell.Bg;
        }
    EXPECT_EQ(wrong, 0);
    // The text leaves the terminal's pen as it found it.
    CellView before = term.Cell(page.Rows + 1, 1);
    term.Feed("x");
    CellView after = term.Cell(page.Rows + 1, 1);
    EXPECT_EQ(after.Glyph, U'x');
    EXPECT_EQ(after.Fg, before.Fg);
    EXPECT_EQ(after.Bg, before.Bg);
    EXPECT_FALSE(after.Blink);
}

struct Utf8Export : ::testing::Test {
    void SetUp() override {
        if (access(ConverterPath().c_str(), X_OK) != 0) GTEST_SKIP() << ConverterPath() << " is not built";
    }
};

TEST_F(Utf8Export, AFixtureInEveryColourMode) {
    testing::ScratchDirectory scratch;
    // Every attribute once, on a glyph and on a blank, then control glyphs.
    std::string bytes;
    for (int attr = 0; attr < 256; ++attr) {
        bytes += "\x16\x01";
        bytes += static_cast<char>(attr);
        bytes += attr % 2 ? "\xdb" : " ";
        if (attr % 64 == 63) bytes += "\r\n";
    }
    bytes += "\x16\x01\x0f\x01\x02\x03\x7f\xb0\xb1\xb2\xc4\xcd\xe1\xfe";
    scratch.Write("ALL.AVT", bytes);
    const std::string path = scratch.Path + "/ALL.AVT";
    ExpectShown(path, "", Mode::TrueColor, false);
    ExpectShown(path, "--colors=256", Mode::Palette256, false);
    ExpectShown(path, "--colors=16", Mode::Ansi16, false);
    ExpectShown(path, "--ice", Mode::TrueColor, true);
    ExpectShown(path, "--colors=16 --ice", Mode::Ansi16, true);
}

TEST_F(Utf8Export, CorpusScreens) {
    RUZORUDA_CORPUS_OR_SKIP(files);
    for (const auto& path : files) ExpectShown(path, "--no-ice", Mode::TrueColor, false);
}

}  // namespace
}  // namespace ruzoruda::e2e
