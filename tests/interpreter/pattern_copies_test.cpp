// A pattern's copies are played in one step where that comes to the same
// (line moves summed, glyph repeats as one run, copies that change nothing
// more passed over). Each case here must draw what its expansion written
// out draws, byte by byte, in every cell, the cursor, the colour, the parse
// state and parameters, and the rows handed to a page being played.
#include <cstring>
#include <tuple>
#include <vector>

#include "interpreter_fixture.h"

namespace ruzoruda {
namespace {

using namespace std::string_literals;

const std::string E = "\x1b";

std::string Pattern(const std::string& body, uint8_t count) {
    return "\x16\x19"s + static_cast<char>(body.size()) + body + static_cast<char>(count);
}

// The bytes a pattern hands back: its body over and over, cut at 255.
std::string Expansion(const std::string& body, uint8_t count) {
    std::string out;
    for (int i = 0; i < count && out.size() < 255; ++i) out += body;
    return out.substr(0, 255);
}

struct Outcome {
    std::vector<uint8_t> Cells;
    int X, Y;
    uint8_t Attr;
    InterpreterState State;
    std::vector<uint16_t> P;
    uint16_t ParamCount;
    std::string Text;
    std::vector<uint8_t> DepartedChars, DepartedAttrs;
    int Departed;
    bool Cut;
    bool operator==(const Outcome&) const = default;
};

struct PatternCopiesTest : InterpreterTest {
    // The screen as a picture with a different row in each, a window, the
    // cursor placed in it and a parameter list left by a sequence.
    void Start(bool narrow, int x, int y) {
        SetUp();
        for (int row = 0; row < ScreenHeight; ++row)
            for (int column = 0; column < ScreenWidth; ++column)
                ScreenCells[row][column] =
                    Cell{static_cast<uint8_t>('A' + (row + column) % 26), static_cast<uint8_t>(row + 1)};
        if (narrow) SetWindow(11, 4, 60, 21);
        Feed(E + "[" + std::to_string(y) + ";" + std::to_string(x) + "H" + E + "[1;33m");
    }

    Outcome Play(const std::string& body, uint8_t count, bool narrow, int x, int y, int limit, int path) {
        Start(narrow, x, y);
        DepartedRowStore departed;
        departed.Limit = limit;
        if (limit > 0) DepartedRows = &departed;
        if (path == 0) {
            // The reference: the expansion written out, with the record as a
            // pattern leaves it before its bytes play.
            std::string bytes = Expansion(body, count);
            Interpreter.TextBuffer = ShortText(bytes);
            Interpreter.ParamCount = static_cast<uint16_t>(body.size());
            Feed(bytes);
        } else if (path == 1) {
            Feed(Pattern(body, count));
        } else {
            WriteCodes(Pattern(body, count));
        }
        DepartedRows = nullptr;
        Outcome o;
        const auto* cells = reinterpret_cast<const uint8_t*>(ScreenCells);
        o.Cells.assign(cells, cells + sizeof ScreenCells);
        o.X = HardwareCursorX;
        o.Y = HardwareCursorY;
        o.Attr = ConsoleAttr;
        o.State = Interpreter.State;
        o.P.assign(Interpreter.P, Interpreter.P + 10);
        o.ParamCount = Interpreter.ParamCount;
        o.Text = Interpreter.TextBuffer.Str();
        o.DepartedChars = departed.Chars;
        o.DepartedAttrs = departed.Attrs;
        o.Departed = departed.Rows;
        o.Cut = departed.Cut;
        return o;
    }
};

TEST_F(PatternCopiesTest, CopiesDoneInOneStepDrawAsTheExpansion) {
    struct Case {
        const char* Name;
        std::string Body;
    };
    const Case cases[] = {
        {"inserts of a line", E + "[1L"},
        {"deletes of three lines", E + "[3M"},
        {"inserts and deletes", E + "[2L" + E + "[1M"},
        {"deletes, then more inserts", E + "[4M" + E + "[2;9L" + E + "[L"},
        {"an insert of more lines than the window has", E + "[65535L"},
        {"inserts and deletes in two colours", "\x16\x01\x1f" + E + "[1L\x16\x01\x2e" + E + "[2M" + E + "[L"},
        {"a colour after the moves", E + "[2L" + E + "[1M\x16\x01\x4a"},
        {"a repeat of a glyph", "\x19\xdb\xff"},
        {"repeats of one glyph, one of none", "\x19\xb0\x07\x19\xb0\x00\x19\xb0\x50"s},
        {"a repeat of ESC shown as a glyph", "\x19\x1b\x21"},
        {"glyph repeats in two colours", "\x16\x01\x1f\x19\xdb\xff\x16\x01\x2e\x19\xb0\xff"},
        {"text in colours",
         "\x16\x01\x1f"
         "ab\x16\x01\x4e"
         "cde"},
        {"text and a glyph repeat in colours",
         "\x16\x01\x1f"
         "ab\x19\xdb\x40\x16\x01\x4e"
         "c"},
        {"glyphs after ESC in colours", "\x16\x01\x1f" + E + "x\x16\x01\x2e" + E + "y"},
        {"text, then a colour for the next copy", "xy\x16\x01\x3a"},
        {"erase below", E + "[J"},
        {"erase above", E + "[1J"},
        {"erase to the line's end in colours", "\x16\x01\x4e" + E + "[K"},
        {"an area", "\x16\x0d\x1f\xdb\x05\x50"},
        {"an area too large, in two colours", "\x16\x0d\x1f\xdb\x30\x60\x16\x0d\x2e\xb1\x02\x02"},
        {"the cursor left", "\x16\x05"},
        {"the cursor right", "\x16\x06"},
        {"the cursor down and right, then a tab", "\x16\x04\x16\x06\t"},
        {"the cursor up twice and left", "\x16\x03\x16\x03\x16\x05"},
        {"the cursor up, then text", "\x16\x03q"},
        {"backspace", "\b"},
        {"tab", "\t"},
        {"a glyph and a backspace", "x\b"},
        {"a glyph after ESC", E + "x"},
        {"a private mode", E + "[?7h"},
        {"a bell", "\x07"},
        {"a form feed, then a line feed", "\x0c\n"},
    };
    struct Place {
        bool Narrow;
        int X, Y;
    };
    const Place places[] = {{false, 1, 1},   {false, 40, 13}, {false, 80, 25},
                            {false, 75, 24}, {true, 3, 2},    {true, 50, 18}};
    for (const auto& c : cases) {
        for (uint8_t count : {255, 2, 7}) {
            for (const Place& at : places) {
                for (int limit : {0, 500, 3}) {
                    SCOPED_TRACE(::testing::Message()
                                 << c.Name << ", " << int(count) << " times, at " << at.X << "," << at.Y
                                 << (at.Narrow ? " in a window" : "") << ", page limit " << limit);
                    Outcome expected = Play(c.Body, count, at.Narrow, at.X, at.Y, limit, 0);
                    EXPECT_TRUE(Play(c.Body, count, at.Narrow, at.X, at.Y, limit, 1) == expected) << "byte by byte";
                    EXPECT_TRUE(Play(c.Body, count, at.Narrow, at.X, at.Y, limit, 2) == expected) << "as a block";
                }
            }
        }
    }
}

}  // namespace
}  // namespace ruzoruda
