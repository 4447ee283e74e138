#include "toolkit/read_line.h"

#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/text_helpers.h"

namespace ruzoruda {

namespace {

// after_zero: the code is the second of an extended key. Codes from 132 up
// are the letters of the code page when typed, but scan codes (F11, F12)
// after a 0.
bool RefusedInName(uint8_t key, bool after_zero) {
    switch (key) {
        case '=':
        case ',':
        case '?':
        case ';':
        case '[':
        case ']':
        case '"':
        case '*':
        case '+':
        case '>':
        case '<': return true;
        default:
            if (key >= 132) return after_zero || !TypableNameChar(key);
            return key <= 32;
    }
}

bool IsSeparator(uint8_t key) { return key == '/' || key == '\\'; }

// A backspace as the screen-code interpreter takes one: the cell to the left
// blanked, the cursor on it; nothing at the window's left edge.
void BackOverCell() {
    if (CursorX() <= 1) return;
    WriteChar(8);
    PutGlyph(' ');
    WriteChar(8);
}

// The echo of a backspace: BS, blank, BS, so the character typed last goes.
void EraseLastEcho() {
    BackOverCell();
    PutGlyph(' ');
    BackOverCell();
}

}  // namespace

int LastComponentLength(const ShortText& text) {
    int length = 0;
    for (int i = text.Length - 1; i >= 0 && !IsSeparator(text[i]); --i) ++length;
    return length;
}

ShortText ReadLine(int max_length, int name_length) {
    ShortText text;
    bool after_zero = false;
    for (;;) {
        uint8_t key = GetKey();
        bool extended = after_zero;
        after_zero = key == 0;
        // The prompt takes of a paste what it needs; the rest is not typed
        // into the page.
        if (key == KeyChar::Enter || key == KeyChar::Esc) DiscardPastedKeys();
        if (key == KeyChar::Enter) return text;
        if (key == KeyChar::Esc) return {};
        if (key == KeyChar::Backspace && !text.Empty()) {
            EraseLastEcho();
            --text.Length;
            continue;
        }
        bool room = text.Length < max_length &&
                    (name_length == 0 || IsSeparator(key) || LastComponentLength(text) < name_length);
        if (!RefusedInName(key, extended) && room) {
            // Only characters above the space pass: each is a glyph.
            PutGlyph(key);
            Append(text, key);
        }
    }
}

ShortText ReadNumber(int max_length, const ShortText& given) {
    ShortText text = FirstChars(given, max_length);
    for (int i = 0; i < text.Length; ++i) PutGlyph(text[i]);
    for (;;) {
        PcKey key = ReadWholeTypedKey();
        if (key.Extended) continue;
        if (key.Code == KeyChar::Enter || key.Code == KeyChar::Esc) DiscardPastedKeys();
        if (key.Code == KeyChar::Enter) return text;
        if (key.Code == KeyChar::Esc) return {};
        if (key.Code == KeyChar::Backspace && !text.Empty()) {
            EraseLastEcho();
            --text.Length;
        } else if (key.Code >= '0' && key.Code <= '9' && text.Length < max_length) {
            PutGlyph(key.Code);
            Append(text, key.Code);
        }
    }
}

}  // namespace ruzoruda
