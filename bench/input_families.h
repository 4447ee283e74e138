// The input families the interpreter is measured on, in process
// (interpreter_bench.cpp) and as whole processes playing a file of them
// (process_bench.cpp): each made by a function of that name's kind, about
// 1 MB (the corpus: its ten screens concatenated).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"

namespace ruzoruda::bench {

inline constexpr size_t InputSize = 1 << 20;

// Lines of ordinary text of varying length, each ended by CR LF.
inline std::string PlainText() {
    static const char words[] =
        "the caller logs on and reads the bulletin of the day before joining the message areas and file "
        "libraries where new uploads wait ";
    std::string out;
    size_t pos = 0;
    unsigned length = 17;
    while (out.size() < InputSize) {
        length = (length * 37 + 11) % 79 + 1;
        for (unsigned i = 0; i < length; ++i) {
            out += words[pos];
            pos = (pos + 1) % (sizeof words - 1);
        }
        out += "\r\n";
    }
    return out;
}

// A colour change before every cell: bright or not, foreground, background.
inline std::string ColourHeavy() {
    std::string out;
    unsigned n = 0;
    while (out.size() < InputSize) {
        for (int x = 1; x <= 79; ++x, ++n) {
            out += "\x1b[" + std::to_string(n % 2) + ";3" + std::to_string(n % 8) + ";4" + std::to_string((n / 8) % 8) +
                   "m";
            out += static_cast<char>(0xB0 + n % 4);
        }
        out += "\r\n";
    }
    return out;
}

// AVATAR as a writer emits it: a goto per row, attribute changes and runs
// of repeated characters.
inline std::string AvatarRepeats() {
    std::string out;
    unsigned n = 0;
    while (out.size() < InputSize) {
        for (int row = 1; row <= 24; ++row) {
            out += "\x16\x08";
            out += static_cast<char>(row);
            out += '\x01';
            int column = 1;
            while (column <= 79) {
                ++n;
                out += "\x16\x01";
                out += static_cast<char>(1 + n % 0x7E);
                int run = static_cast<int>(1 + (n * 7) % 20);
                run = std::min(run, 80 - column);
                if (n % 3 == 0) {
                    out += std::string("ANSI").substr(0, static_cast<size_t>(std::min(run, 4)));
                    column += std::min(run, 4);
                } else {
                    out += '\x19';
                    out += static_cast<char>(0xDB - n % 4);
                    out += static_cast<char>(run);
                    column += run;
                }
            }
        }
    }
    return out;
}

inline unsigned NextRandom(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
}

// Random cursor codes, one glyph after each: positions (H and f), relative
// moves (A, B, C, D) and saves and restores.
inline std::string CursorHeavy() {
    std::string out;
    uint32_t seed = 1;
    static const char moves[] = "ABCD";
    while (out.size() < InputSize) {
        unsigned r = NextRandom(seed);
        switch (r % 8) {
            case 0:
            case 1:
                out += "\x1b[" + std::to_string(1 + NextRandom(seed) % 24) + ";" +
                       std::to_string(1 + NextRandom(seed) % 80) + (r % 8 == 0 ? "H" : "f");
                break;
            case 6: out += "\x1b[s"; break;
            case 7: out += "\x1b[u"; break;
            default: out += "\x1b[" + std::to_string(1 + NextRandom(seed) % 10) + moves[r % 8 - 2]; break;
        }
        out += static_cast<char>('A' + r % 26);
    }
    return out;
}

// Short lines, each ended by CR LF or by one to four bare LFs: the screen
// scrolls by several rows a line.
inline std::string ScrollHeavy() {
    std::string out;
    uint32_t seed = 2;
    while (out.size() < InputSize) {
        unsigned r = NextRandom(seed);
        out.append(1 + r % 8, static_cast<char>('a' + r % 26));
        if (r % 5 == 0)
            out += "\r\n";
        else
            out.append(1 + (r >> 3) % 4, '\n');
    }
    return out;
}

// The audit's: AVATAR repeats of LF, 255 line feeds in three bytes.
inline std::string LineFeedRepeats() { return Repeated("\x19\x0a\xff", InputSize); }

// Repeats of each control code but the bell (which sounds), in changing
// counts, a glyph after each.
inline std::string ControlRepeats() {
    std::string out;
    uint32_t seed = 3;
    static const char codes[] = {'\n', '\r', '\b', '\t', '\f', '\n', '\n', '\r'};
    while (out.size() < InputSize) {
        unsigned r = NextRandom(seed);
        out += '\x19';
        out += codes[r % 8];
        out += static_cast<char>(r >> 4);
        out += static_cast<char>('A' + r % 26);
    }
    return out;
}

// The audit's worst: a pattern of AVATAR repeats of LF, 85 repeats of 255
// line feeds in seven bytes.
inline std::string LineFeedPatterns(size_t size = InputSize) { return Repeated("\x16\x19\x03\x19\x0a\xff\xff", size); }

// Patterns of control codes: repeats of LF in two colours in turn, repeats
// of BS, TAB and CR with text, and a pattern of those patterns.
inline std::string ControlPatterns() {
    static const std::string in_colours = "\x16\x19\x0c\x16\x01\x1f\x19\x0a\xff\x16\x01\x2f\x19\x0a\xff\xff";
    static const std::string moves =
        "\x16\x19\x0a\x19\x08\x20\x19\x09\x05"
        "AB\x19\x0d\x02\xff";
    static const std::string nested = "\x16\x19\x07\x16\x19\x03\x19\x0a\xff\xff\xff";
    return Repeated(in_colours + moves + nested, InputSize);
}

inline std::string CorpusBytes() {
    std::string out;
    for (const auto& screen : CorpusScreens()) out += screen;
    return out;
}

// Patterns of codes that move or fill many cells a byte, each pattern
// replayed as far as the bound on replayed bytes lets it (a 255-byte
// expansion, patterns in patterns to the bound), each after an AVATAR goto
// to a row and column that change from pattern to pattern: what a file
// built to be slow can ask of the player a byte of input at a time.

// A pattern of body (1 to 255 bytes), as AVATAR writes it: as many copies
// as fit whole in the 255 bytes of an expansion, so that what follows it is
// read as written.
inline std::string AvatarPattern(const std::string& body) {
    return std::string("\x16\x19") + static_cast<char>(body.size()) + body + static_cast<char>(255 / body.size());
}

// Each of units in turn after a goto, the rows 1 to 25 and columns taken in
// steps that do not repeat soon, up to at least size bytes. Row and column
// 7 are left out: should a byte of a goto be read as a code, the bell,
// which the editor's load plays in real time, would measure nothing.
inline std::string AtChangingPlaces(const std::vector<std::string>& units, size_t size) {
    std::string out;
    for (unsigned n = 0; out.size() < size; ++n) {
        unsigned row = 1 + n * 7 % 25, column = 1 + n * 11 % 80;
        out += "\x16\x08";
        out += static_cast<char>(row == 7 ? 25 : row);
        out += static_cast<char>(column == 7 ? 80 : column);
        out += units[n % units.size()];
    }
    return out;
}

// Insert and delete lines (ESC [n L, ESC [n M) replayed at the cursor's row,
// each a partial move of the rows below it: alone, mixed, in two colours,
// after a line of text so that the rows moved are not all blank, and a
// pattern of them in a pattern.
inline std::string LineMovePatterns(size_t size = InputSize) {
    const std::string e = "\x1b";
    return AtChangingPlaces(
        {"text", AvatarPattern(e + "[1L"), AvatarPattern(e + "[1M"), AvatarPattern(e + "[2L" + e + "[1M"),
         AvatarPattern(e + "[3M" + e + "[1L"), AvatarPattern("\x16\x01\x1f" + e + "[1L\x16\x01\x2e" + e + "[1M"),
         AvatarPattern(AvatarPattern(e + "[1L"))},
        size);
}

// Erases in the display and the line (ESC [J, ESC [1J, ESC [K, ESC [1K)
// and AVATAR area fills (0x16 0x0D, an attribute, a glyph, rows and
// columns) of the screen and of part of it, in two colours, and a pattern
// of them in a pattern.
inline std::string FillPatterns(size_t size = InputSize) {
    const std::string e = "\x1b", whole = "\x16\x0d\x1f\xdb\x18\x50", part = "\x16\x0d\x2e\xb1\x0a\x28";
    return AtChangingPlaces(
        {AvatarPattern(e + "[J"), AvatarPattern(e + "[1J"), AvatarPattern(e + "[K"), AvatarPattern(e + "[1K"),
         AvatarPattern(whole), AvatarPattern(part + whole), AvatarPattern(AvatarPattern(e + "[J"))},
        size);
}

// Repeats of a glyph that wrap and scroll the screen many times a pattern,
// in one colour and two, glyphs after ESC (ESC and a byte that starts no
// sequence) in two colours, and a pattern of repeats in a pattern.
inline std::string GlyphPatterns(size_t size = InputSize) {
    return AtChangingPlaces(
        {AvatarPattern("\x19\xdb\xff"), AvatarPattern("\x16\x01\x1f\x19\xdb\xff\x16\x01\x2e\x19\xb0\xff"),
         AvatarPattern("\x16\x01\x1f\x1bx\x16\x01\x2e\x1by"), AvatarPattern(AvatarPattern("\x19\xdb\xff"))},
        size);
}

// Codes that the player takes one byte at a time, replayed: the AVATAR
// cursor moves, clear to the end of the line and blink, BS, TAB, a glyph
// and a BS, a private mode.
inline std::string CodePatterns(size_t size = InputSize) {
    return AtChangingPlaces({AvatarPattern("\x16\x05"), AvatarPattern("\x16\x06"), AvatarPattern("\x16\x03"),
                             AvatarPattern("\x16\x04\x16\x06"), AvatarPattern("\x16\x07"), AvatarPattern("\x16\x02"),
                             AvatarPattern("\b"), AvatarPattern("\t"), AvatarPattern("x\b"), AvatarPattern("\x1b[?7h")},
                            size);
}

// The input families. Those from LineFeedRepeats on are AVATAR control-code
// repeats and patterns, which neither libvterm nor the floor knows: they are
// judged by their throughput alone.
enum Kind {
    Plain,
    Corpus,
    Colour,
    Avatar,
    Cursor,
    Scroll,
    LfRepeats,
    Repeats,
    LfPatterns,
    Patterns,
    LineMoves,
    Fills,
    GlyphRuns,
    Codes,
    Kinds
};

inline const std::string& Input(int kind) {
    static const std::string inputs[] = {PlainText(),        CorpusBytes(),     ColourHeavy(),      AvatarRepeats(),
                                         CursorHeavy(),      ScrollHeavy(),     LineFeedRepeats(),  ControlRepeats(),
                                         LineFeedPatterns(), ControlPatterns(), LineMovePatterns(), FillPatterns(),
                                         GlyphPatterns(),    CodePatterns()};
    return inputs[kind];
}

inline const char* const KindNames[] = {"plain_text",     "corpus",           "colour_heavy",       "avatar_repeats",
                                        "cursor_heavy",   "scroll_heavy",     "lf_repeats",         "control_repeats",
                                        "lf_patterns",    "control_patterns", "line_move_patterns", "fill_patterns",
                                        "glyph_patterns", "code_patterns"};

inline bool HasYardsticks(int kind) { return kind < LfRepeats; }
// libvterm knows the input (AVATAR it shows as text).
inline bool LibvtermKnows(int kind) { return kind != Avatar && kind < LfRepeats; }

}  // namespace ruzoruda::bench
