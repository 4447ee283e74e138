/*
 * Runs a small modal form over the page. The texts of PageSauce are copied into local fields,
 * edited there key by key, and written back only after the window has closed, so a cancelled edit
 * has nothing to restore. Trimmed strips the padding both when the fields are filled and when they
 * are compared at the end, so that padding alone never counts as a change.
 */
#include "editor/sauce_dialog.h"

#include <algorithm>
#include <string>

#include "editor/canvas.h"
#include "editor/undo.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screenfiles/sauce.h"
#include "toolkit/direct_writes.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

constexpr int Left = 14, Top = 8, Right = 66, Bottom = 15;
constexpr int LabelColumn = Left + 2, FieldColumn = Left + 11;
constexpr uint8_t FieldColor = 0x0F;  // white on black: where typing goes

// Size is both the limit on typing and the width drawn on screen.
struct Field {
    const char* Label;
    size_t Size;
    std::string Text;
};

// A stored text without the spaces that pad it (and NULs, which some
// writers pad with), at most size bytes.
std::string Trimmed(std::string text, size_t size) {
    // The cut comes before the trim, so blanks it leaves at the end go too: "ab  cd" at size 4
    // becomes "ab  ", then "ab".
    if (text.size() > size) text.resize(size);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// Pads to the full width, so that a character just deleted is overwritten and the whole field
// stands out in its colour.
void DrawField(const Field& field, int row) {
    PutText(LabelColumn, row, 11, 1, field.Label);
    ShortText shown;
    for (char c : field.Text) Append(shown, static_cast<uint8_t>(c));
    while (static_cast<size_t>(shown.Length) < field.Size) Append(shown, uint8_t{' '});
    PutCells(FieldColumn, row, FieldColor, shown);
}

}  // namespace

void EditSauceCommand() {
    const uint8_t remembered = ConsoleAttr;
    Field fields[3] = {{"Title", SauceTitleSize, ""}, {"Author", SauceAuthorSize, ""}, {"Group", SauceGroupSize, ""}};
    if (PageSauce) {
        fields[0].Text = Trimmed(PageSauce->Title, SauceTitleSize);
        fields[1].Text = Trimmed(PageSauce->Author, SauceAuthorSize);
        fields[2].Text = Trimmed(PageSauce->Group, SauceGroupSize);
    }
    CursorOff();
    OpenWindow(Left, Top, Right, Bottom, 11, 1, 1);
    PutText(34, Top, 11, 1, "\xB4 SAUCE \xC3");
    for (int i = 0; i < 3; ++i) DrawField(fields[i], Top + 2 + i);
    PutText(LabelColumn, Bottom - 1, 11, 1, "Tab/\x18\x19 field  Enter keep  Esc cancel");
    CursorNormal();
    int at = 0;
    bool keep = false;
    for (bool editing = true; editing;) {
        Field& field = fields[at];
        // In a full field the cursor stays on the last cell instead of one past it: 20 characters
        // of 20 put it at column 25 + 19 = 44.
        MoveCursor(FieldColumn + static_cast<int>(std::min(field.Text.size(), field.Size - 1)), Top + 2 + at);
        PcKey key = ReadWholeKey();
        // A paste types into the field, but its line ends and controls do
        // not end the dialog.
        const bool pasted = LastKeyPasted();
        if (key.Extended) {
            // Adding 2 steps back one without going negative: from field 0 to field 2.
            if (key.Code == Scan::Up) at = (at + 2) % 3;
            if (key.Code == Scan::Down) at = (at + 1) % 3;
            continue;
        }
        switch (key.Code) {
            case KeyChar::Enter:
                if (!pasted) {
                    editing = false;
                    keep = true;
                }
                break;
            case KeyChar::Esc:
                if (!pasted) editing = false;
                break;
            case KeyChar::Tab: at = (at + 1) % 3; break;
            case KeyChar::Backspace:
                if (!field.Text.empty()) field.Text.pop_back();
                break;
            default:
                // A full field ignores further characters; nothing is beeped or replaced.
                if (key.Code >= 32 && key.Code != KeyChar::Delete && field.Text.size() < field.Size)
                    field.Text += static_cast<char>(key.Code);
                break;
        }
        for (int i = 0; i < 3; ++i) DrawField(fields[i], Top + 2 + i);
    }
    DiscardPastedKeys();
    CloseWindow();
    ConsoleAttr = remembered;
    ShowModeCursor();
    if (!keep) return;
    const bool entered = !fields[0].Text.empty() || !fields[1].Text.empty() || !fields[2].Text.empty();
    // A page without a record gets one only for something typed.
    if (!PageSauce && !entered) return;
    // Works on a copy, so whatever else an existing record holds is carried over, its date
    // included.
    SauceRecord record = PageSauce ? *PageSauce : SauceRecord{};
    if (!PageSauce) record.Date = SauceToday();
    // Enter with nothing altered ends here, before the page is marked as changed.
    if (Trimmed(record.Title, SauceTitleSize) == fields[0].Text &&
        Trimmed(record.Author, SauceAuthorSize) == fields[1].Text &&
        Trimmed(record.Group, SauceGroupSize) == fields[2].Text && PageSauce)
        return;
    record.Title = fields[0].Text;
    record.Author = fields[1].Text;
    record.Group = fields[2].Text;
    PageSauce = record;
    NotePageCommand();
    ScreenChanged = true;
}

}  // namespace ruzoruda
