// The glyph of every code page 437 byte, held against the shared table
// (../shared/cp437.txt) when it is beside this clone, and always against
// a typed excerpt of it, so a slip in the built-in table cannot pass by
// agreeing with itself.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/terminal/terminal_glyphs.h"

namespace ruzoruda {
namespace {

const char SharedTable[] = RUZORUDA_SOURCE_DIR "/../shared/cp437.txt";

struct TableRow {
    int Byte;
    char32_t CodePoint;
    std::string Utf8;  // the glyph as the table shows it
};

// What the code must give for one row: the code point, its UTF-8 (a plain
// space for the blanks), and the byte back from the code point.
void ExpectRow(const TableRow& row) {
    auto byte = static_cast<uint8_t>(row.Byte);
    EXPECT_EQ(Cp437CodePoint(byte), row.CodePoint) << "byte " << row.Byte;
    if (BlankGlyph(byte)) {
        EXPECT_EQ(Cp437Glyph(byte), " ") << "byte " << row.Byte;
    } else {
        EXPECT_EQ(Cp437Glyph(byte), row.Utf8) << "byte " << row.Byte;
    }
    // A typed space is 0x20, never the 0x00 that shares its blank.
    int back = row.Byte == 0x00 ? 0x20 : row.Byte;
    EXPECT_EQ(Cp437ByteFor(row.CodePoint), back) << "byte " << row.Byte;
}

TEST(TerminalGlyphs, EveryByteMatchesTheSharedTable) {
    std::ifstream in(SharedTable);
    if (!in) GTEST_SKIP() << "no " << SharedTable << " (the shared folder is not beside this clone)";
    bool seen[256] = {};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string byte_text, code_text;
        ASSERT_TRUE(std::getline(fields, byte_text, '\t') && std::getline(fields, code_text, '\t')) << line;
        std::string glyph;
        std::getline(fields, glyph);
        TableRow row{std::stoi(byte_text, nullptr, 16),
                     static_cast<char32_t>(std::stoul(code_text.substr(2), nullptr, 16)), glyph};
        ASSERT_TRUE(row.Byte >= 0 && row.Byte < 256) << line;
        ExpectRow(row);
        seen[row.Byte] = true;
    }
    for (int b = 0; b < 256; ++b) EXPECT_TRUE(seen[b]) << "the table has no row for byte " << b;
}

TEST(TerminalGlyphs, KnownGlyphs) {
    const TableRow rows[] = {
        {0x00, 0x0020, " "}, {0x01, 0x263A, "☺"}, {0x03, 0x2665, "♥"}, {0x07, 0x2022, "•"}, {0x0A, 0x25D9, "◙"},
        {0x0D, 0x266A, "♪"}, {0x1A, 0x2192, "→"}, {0x1B, 0x2190, "←"}, {0x20, 0x0020, " "}, {0x41, 0x0041, "A"},
        {0x7E, 0x007E, "~"}, {0x7F, 0x2302, "⌂"}, {0x80, 0x00C7, "Ç"}, {0x9B, 0x00A2, "¢"}, {0xB0, 0x2591, "░"},
        {0xB3, 0x2502, "│"}, {0xC4, 0x2500, "─"}, {0xC9, 0x2554, "╔"}, {0xDB, 0x2588, "█"}, {0xDC, 0x2584, "▄"},
        {0xDF, 0x2580, "▀"}, {0xE1, 0x00DF, "ß"}, {0xE3, 0x03C0, "π"}, {0xEE, 0x03B5, "ε"}, {0xF9, 0x2219, "∙"},
        {0xFE, 0x25A0, "■"}, {0xFF, 0x00A0, " "},
    };
    for (const TableRow& row : rows) ExpectRow(row);
    EXPECT_EQ(Cp437ByteFor(0x263B0), -1);  // no glyph of the code page
    EXPECT_EQ(Cp437ByteFor(0x00E9), 0x82);
}

}  // namespace
}  // namespace ruzoruda
