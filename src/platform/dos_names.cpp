/*
 * Converts names between the one-byte code page and UTF-8, and compares, upper-cases and splits
 * them. FileSystemName widens byte by byte, while ShownName decodes whole characters and puts one
 * byte out for each, so its result can lose information. UpperNameChar is the single case table:
 * UpperFileName and both comparisons go through it, so a pair added there changes them all.
 * Nothing here keeps state or touches the disk.
 */
#include "platform/dos_names.h"

#include "platform/terminal/terminal_glyphs.h"
#include "platform/text_helpers.h"
#include "platform/utf8.h"

namespace ruzoruda {

std::string FileSystemName(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80)
            out += c;
        else
            AppendUtf8(out, Cp437CodePoint(byte));
    }
    return out;
}

std::string ShownName(std::string_view real) {
    std::string out;
    out.reserve(real.size());
    for (size_t at = 0; at < real.size();) {
        char32_t cp = 0;
        size_t length = DecodeUtf8(real, at, cp);
        if (length == 0) {
            out += static_cast<char>(ReplacementGlyph);
            // Only the bad byte is skipped, so decoding resumes at the next one; without this step
            // the loop would never end.
            ++at;
            continue;
        }
        at += length;
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
            continue;
        }
        // Only the glyphs of the upper half and the house (0x7F): the
        // pictures of the control codes would be taken as controls wherever
        // the name is shown.
        int byte = cp >= 0x80 ? Cp437ByteFor(cp) : -1;
        // The -1 of a character without a byte fails this test too, as does a control code.
        out += static_cast<char>(byte >= 0x7F ? byte : ReplacementGlyph);
    }
    return out;
}

bool ValidUtf8(std::string_view name) {
    for (size_t at = 0; at < name.size();) {
        char32_t cp = 0;
        size_t length = DecodeUtf8(name, at, cp);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

uint8_t UpperNameChar(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return UpperAscii(byte);
    switch (byte) {
        case 0x82: return 0x90;  // é É
        case 0x81: return 0x9A;  // ü Ü
        case 0x84: return 0x8E;  // ä Ä
        case 0x94: return 0x99;  // ö Ö
        case 0x86: return 0x8F;  // å Å
        case 0x91: return 0x92;  // æ Æ
        case 0x87: return 0x80;  // ç Ç
        case 0xA4: return 0xA5;  // ñ Ñ
        case 0xE5: return 0xE4;  // σ Σ
        case 0xED: return 0xE8;  // φ Φ
        default: return byte;
    }
}

ShortText UpperFileName(const ShortText& name) {
    ShortText result = name;
    for (int i = 0; i < result.Length; ++i) result.Bytes[i] = UpperNameChar(result.Bytes[i]);
    return result;
}

bool SameCharNoCase(uint8_t a, uint8_t b) { return UpperNameChar(a) == UpperNameChar(b); }

bool SameNameNoCase(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so names of different lengths can't match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameCharNoCase(static_cast<uint8_t>(a[i]), static_cast<uint8_t>(b[i]))) return false;
    return true;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the cut below would give an empty string; "/a/b" gives "/a".
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool TypableNameChar(uint8_t byte) {
    return (byte >= 0x80 && byte <= 0xA7) || (byte >= 0xE0 && byte <= 0xEB) || byte == 0xED || byte == 0xEE;
}

}  // namespace ruzoruda
