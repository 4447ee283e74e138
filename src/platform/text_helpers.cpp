/*
 * Cuts, searches and converts ShortText without changing the argument: results are new values, and
 * counts out of range give an empty or whole text instead of failing. SelectWords finds both ends
 * of its cut through WordStart, whose 0 means "no such word".
 */
#include "platform/text_helpers.h"

#include <charconv>

namespace ruzoruda {

ShortText FirstChars(const ShortText& text, int n) {
    if (n <= 0) return {};
    if (n >= text.Length) return text;
    return ShortText(text.View().substr(0, static_cast<size_t>(n)));
}

ShortText LastChars(const ShortText& text, int n) {
    if (n <= 0) return {};
    if (n >= text.Length) return text;
    return ShortText(text.View().substr(static_cast<size_t>(text.Length - n)));
}

ShortText UpperText(const ShortText& text) {
    ShortText result = text;
    for (int i = 0; i < result.Length; ++i) result.Bytes[i] = UpperAscii(result.Bytes[i]);
    return result;
}

// Counts words from position from, and the rest of a word entered midway counts as the first. In
// "ab cd" with from 2, n = 1 gives 2 and n = 2 gives 4.
int WordStart(const ShortText& text, int from, int n) {
    if (text.Length == 0 || n <= 0 || from < 1 || from > text.Length) return 0;
    int i = from;  // 1-based
    int found = 0;
    while (i <= text.Length) {
        while (i <= text.Length && text.Bytes[i - 1] == ' ') ++i;
        if (i > text.Length) return 0;
        if (++found == n) return i;
        while (i <= text.Length && text.Bytes[i - 1] != ' ') ++i;
    }
    return 0;
}

ShortText SelectWords(const ShortText& text, int first, int count) {
    if (count < 1) count = 1;
    int start = WordStart(text, 1, first);
    if (start == 0) return {};
    // The cut ends before the word after the selection, less the spaces between. For "a  bc  d",
    // first 2, count 1: start is 4, next is 8, and end steps back from 7 to 5, giving "bc".
    int next = WordStart(text, 1, first + count);
    int end;  // 1-based, inclusive
    if (next == 0) {
        // With no word after the selection, the text's trailing spaces stay in the result.
        end = text.Length;
    } else {
        end = next - 1;
        while (end >= start && text.Bytes[end - 1] == ' ') --end;
    }
    return ShortText(text.View().substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1)));
}

// L strips the front, R the back, B both, and A removes ch everywhere; another mode returns the
// text unchanged.
ShortText StripChar(char mode, uint8_t ch, const ShortText& text) {
    std::string_view v = text.View();
    switch (mode) {
        case 'L':
        case 'l':
            while (!v.empty() && static_cast<uint8_t>(v.front()) == ch) v.remove_prefix(1);
            return ShortText(v);
        case 'R':
        case 'r':
            while (!v.empty() && static_cast<uint8_t>(v.back()) == ch) v.remove_suffix(1);
            return ShortText(v);
        case 'B':
        case 'b':
            while (!v.empty() && static_cast<uint8_t>(v.front()) == ch) v.remove_prefix(1);
            while (!v.empty() && static_cast<uint8_t>(v.back()) == ch) v.remove_suffix(1);
            return ShortText(v);
        case 'A':
        case 'a': {
            ShortText result;
            for (char c : v)
                if (static_cast<uint8_t>(c) != ch) Append(result, static_cast<uint8_t>(c));
            return result;
        }
        default: return text;
    }
}

ShortText DecimalText(int32_t n) {
    char buffer[16];
    // The longest value, -2147483648, takes 11 bytes, so the conversion cannot run out of room. No
    // terminator is written; the length comes from end.
    char* end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return ShortText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

void AppendDecimal(std::string& out, int n) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    out.append(buffer, end);
}

}  // namespace ruzoruda
