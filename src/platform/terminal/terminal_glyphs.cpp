#include "platform/terminal/terminal_glyphs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ruzoruda {

namespace {

// Byte by byte, the code point of its glyph (0xFF is the no-break space of
// the table; it is drawn as a plain blank).
constexpr char32_t CodePoints[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct GlyphTable {
    char Utf8[256][4];
    uint8_t Length[256];
    std::array<std::pair<char32_t, uint8_t>, 256> Reverse;  // sorted by code point
};

int EncodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

GlyphTable BuildTable() {
    GlyphTable table{};
    for (int b = 0; b < 256; ++b) {
        char32_t shown = BlankGlyph(static_cast<uint8_t>(b)) ? U' ' : CodePoints[b];
        table.Length[b] = static_cast<uint8_t>(EncodeUtf8(shown, table.Utf8[b]));
        table.Reverse[static_cast<size_t>(b)] = {CodePoints[b], static_cast<uint8_t>(b)};
    }
    // 0x00 shares the blank with 0x20: a typed space is 0x20.
    table.Reverse[0] = {0x20, 0x20};
    std::sort(table.Reverse.begin(), table.Reverse.end());
    return table;
}

const GlyphTable& Table() {
    static const GlyphTable table = BuildTable();
    return table;
}

// The controls a CP437 terminal acts on, and what stands in for their glyphs.
struct WireSubstitute {
    uint8_t Byte, Shown;
};
constexpr WireSubstitute WireSubstitutes[] = {
    {0x05, 0x06},  // ENQ (may make the terminal answer)   club    as spade
    {0x07, 0xF9},  // BEL                                  bullet  as small bullet
    {0x08, 0xDB},  // BS                                   inverse bullet as full block
    {0x09, 'o'},   // HT                                   circle  as o
    {0x0A, 0xDB},  // LF                                   inverse circle as full block
    {0x0B, 0xE5},  // VT                                   male sign as sigma
    {0x0C, '+'},   // FF (clears the screen on BBS terminals) female sign as +
    {0x0D, 0x9F},  // CR                                   note    as f with hook
    {0x0E, 0x9F},  // SO (switches character sets)         notes   as f with hook
    {0x0F, '*'},   // SI                                   sun     as *
    {0x18, 0x12},  // CAN (cancels a sequence)             up arrow as up-down arrow
    {0x1A, 0x10},  // SUB (cancels a sequence)             right arrow as right triangle
    {0x1B, 0x11},  // ESC                                  left arrow as left triangle
    {0x7F, 0x1E},  // DEL (dropped by many terminals)      house   as up triangle
};

struct WireTable {
    char Byte[256];
    WireTable() {
        for (int b = 0; b < 256; ++b) Byte[b] = static_cast<char>(b);
        Byte[0x00] = Byte[0xFF] = ' ';
        for (const WireSubstitute& s : WireSubstitutes) Byte[s.Byte] = static_cast<char>(s.Shown);
    }
};

}  // namespace

std::string_view Cp437WireGlyph(uint8_t byte) {
    static const WireTable table;
    return std::string_view(&table.Byte[byte], 1);
}

char32_t Cp437CodePoint(uint8_t byte) { return CodePoints[byte]; }

std::string_view Cp437Glyph(uint8_t byte) {
    const GlyphTable& table = Table();
    return std::string_view(table.Utf8[byte], table.Length[byte]);
}

int Cp437ByteFor(char32_t code_point) {
    const auto& reverse = Table().Reverse;
    auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, uint8_t>{code_point, 0});
    if (it == reverse.end() || it->first != code_point) return -1;
    return it->second;
}

}  // namespace ruzoruda
