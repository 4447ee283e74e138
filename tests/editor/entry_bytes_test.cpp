// Every byte through every way into the page: typed, pasted, from the
// character sets, from a control code, as a block fill. Each byte either
// lands in the page or is refused with the beep; and the page saved as
// ANSI, AVATAR and plain text loads back as itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/control_codes.h"
#include "editor/editor_session.h"
#include "editor/status_line.h"

namespace ruzoruda::testing {
namespace {

constexpr uint8_t Colour = 0x1E;  // yellow on blue: every cell is visible

bool Refused(uint8_t b) { return b == 7 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13 || b == 26 || b == 27; }

// What a byte given by a path did: landed in the page, refused with a beep,
// or never was a character on that path (a key with a command of its own).
enum class Outcome { Landed, Refused, NotACharacter };

struct EntryBytes : ::testing::Test {
    ScratchDirectory Dir;
    std::string SavedDataDirectory = ControlCodeDataDirectory;
    void SetUp() override { ControlCodeDataDirectory = Dir.Path + "/none"; }
    void TearDown() override { ControlCodeDataDirectory = SavedDataDirectory; }
};

// A session drawing in yellow on blue: on the colour grid, from white on
// black, one row up and one column right.
void StartInColour(EditorSession& s) {
    s.Script().Extended(Scan::AltA).Extended(Scan::Up).Extended(Scan::Right).Key(13);
}

// Gives the bytes one at a time, each at the start of a fresh cell, and
// sorts them by what they did. The cursor is put at column 1 of a row
// below the last for every byte, so that a byte that moves the cursor
// (Tab, Enter) is seen as no character.
template <typename Give>
std::vector<Outcome> Enter(EditorSession& s, const std::vector<uint8_t>& bytes, Give give) {
    std::vector<Outcome> outcomes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int row = 1 + static_cast<int>(i) / PageColumns, column = 1 + static_cast<int>(i) % PageColumns;
        s.Go(column, row);
        s.Continue();
        const int beeps = s.Beeps();
        const uint8_t before = CharAt(row, column);
        give(s, bytes[i]);
        s.Continue();
        if (CharAt(row, column) == bytes[i] && ColorAt(row, column) == Colour)
            outcomes.push_back(Outcome::Landed);
        else if (s.Beeps() > beeps && CharAt(row, column) == before)
            outcomes.push_back(Outcome::Refused);
        else
            outcomes.push_back(Outcome::NotACharacter);
    }
    return outcomes;
}

// Saves the page in the three formats and loads each back: the same page
// (plain text keeps only the characters, in the colour a file starts in).
void ExpectSavedFilesLoadBack(EditorSession& s) {
    s.Script().Key(12);
    s.Continue();
    Page page = Canvas;
    for (const char* key : {"A", "V", "I"}) s.Script().Extended(Scan::AltS).Keys(key).Keys("BYTES").Key(13).Key(12);
    s.Continue();
    for (const char* name : {"BYTES.ANS", "BYTES.AVT", "BYTES.ASC"}) {
        SCOPED_TRACE(name);
        s.Script().Extended(Scan::AltL).Keys(name).Key(13).Key(12);
        s.Continue();
        const bool plain = std::string(name).ends_with(".ASC");
        int faults = 0;
        for (int r = 0; r < PageRows; ++r)
            for (int c = 0; c < PageColumns; ++c) {
                bool same =
                    Canvas.Chars[r][c] == page.Chars[r][c] && (plain || Canvas.Colors[r][c] == page.Colors[r][c]);
                if (!same && faults++ < 5)
                    ADD_FAILURE() << "row " << r + 1 << " column " << c + 1 << ": " << int(page.Chars[r][c])
                                  << " came back as " << int(Canvas.Chars[r][c]);
            }
    }
}

void ExpectOutcomes(const std::vector<uint8_t>& bytes, const std::vector<Outcome>& outcomes,
                    bool (*is_command)(uint8_t)) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = bytes[i];
        // A key with a command of its own never lands (it may beep: Ctrl-Y
        // with nothing to redo).
        if (is_command(b)) {
            EXPECT_NE(static_cast<int>(outcomes[i]), static_cast<int>(Outcome::Landed)) << "byte " << int(b);
            continue;
        }
        const Outcome expected = Refused(b) ? Outcome::Refused : Outcome::Landed;
        EXPECT_EQ(static_cast<int>(outcomes[i]), static_cast<int>(expected)) << "byte " << int(b);
    }
}

std::vector<uint8_t> Bytes(int from, int to) {
    std::vector<uint8_t> bytes;
    for (int b = from; b <= to; ++b) bytes.push_back(static_cast<uint8_t>(b));
    return bytes;
}

TEST_F(EntryBytes, Typed) {
    EditorSession s;
    StartInColour(s);
    s.Run();
    ASSERT_EQ(CurrentColor, Colour);
    // The keys with a command of their own, and those the edit loop ignores
    // (Ctrl-G, Ctrl-J, Ctrl-L), are no characters.
    auto is_command = [](uint8_t b) {
        return b == 7 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13 || b == 25 || b == 26 || b == 27 || b == 127;
    };
    // Esc would ask whether to quit; it is left out of what is typed.
    std::vector<uint8_t> bytes;
    for (uint8_t b : Bytes(1, 255))
        if (b != 27) bytes.push_back(b);
    ExpectOutcomes(bytes, Enter(s, bytes, [](EditorSession& e, uint8_t b) { e.Script().Key(b); }), is_command);
    ExpectSavedFilesLoadBack(s);
}

TEST_F(EntryBytes, Pasted) {
    EditorSession s;
    StartInColour(s);
    s.Run();
    // Only the line ends and tabs of a paste move the cursor; an Esc ends
    // the paste's burst without a beep (a terminal's paste holds none).
    auto is_command = [](uint8_t b) { return b == 9 || b == 13 || b == 27; };
    const std::vector<uint8_t> bytes = Bytes(1, 255);
    auto paste = [](EditorSession& e, uint8_t b) { e.Script().Wait(1).Paste(std::string(1, static_cast<char>(b))); };
    ExpectOutcomes(bytes, Enter(s, bytes, paste), is_command);
    ExpectSavedFilesLoadBack(s);
}

TEST_F(EntryBytes, CharacterSetsAndFills) {
    std::vector<uint8_t> bytes;
    for (int set = 1; set <= 10; ++set)
        for (int key = 1; key <= 10; ++key) bytes.push_back(CharSetTable[set - 1][key - 1]);
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "fills" : "F-keys");
        EditorSession s;
        StartInColour(s);
        s.Run();
        // The set of the byte, then its key; for a fill a block of the one
        // cell at the cursor is marked first.
        auto give = [](EditorSession& e, uint8_t b, bool as_fill) {
            for (int set = 1; set <= 10; ++set)
                for (int key = 1; key <= 10; ++key)
                    if (CharSetTable[set - 1][key - 1] == b) {
                        e.Script().Extended(static_cast<uint8_t>(Scan::AltF1 + set - 1));
                        if (as_fill) e.Script().Extended(Scan::AltM);
                        e.Script().Extended(static_cast<uint8_t>(Scan::F1 + key - 1));
                        return;
                    }
        };
        auto by_key = [give](EditorSession& e, uint8_t b) { give(e, b, false); };
        auto by_fill = [give](EditorSession& e, uint8_t b) { give(e, b, true); };
        ExpectOutcomes(bytes, fill ? Enter(s, bytes, by_fill) : Enter(s, bytes, by_key), [](uint8_t) { return false; });
        ExpectSavedFilesLoadBack(s);
    }
}

// Tokens of every byte a control-code line can hold (CR, LF and SUB end
// lines or the file; a blank ends the token): each byte placed or refused.
TEST_F(EntryBytes, ControlCodes) {
    std::vector<uint8_t> bytes;
    for (uint8_t b : Bytes(1, 255))
        if (b != 10 && b != 13 && b != 26 && b != 32) bytes.push_back(b);
    // One token of up to 50 bytes a line.
    std::string file;
    std::vector<std::vector<uint8_t>> tokens;
    for (size_t at = 0; at < bytes.size(); at += 50) {
        std::vector<uint8_t> token(bytes.begin() + static_cast<long>(at),
                                   bytes.begin() + static_cast<long>(std::min(at + 50, bytes.size())));
        tokens.push_back(token);
        file += std::string(token.begin(), token.end()) + " description\r\n";
    }
    Dir.Write("RUZORUDA.CTL", file);
    EditorSession s;
    StartInColour(s);
    s.Run();
    for (size_t line = 0; line < tokens.size(); ++line) {
        const int row = 1 + static_cast<int>(line);
        s.Go(1, row).Script().Extended(Scan::AltB);
        for (size_t down = 0; down < line; ++down) s.Script().Extended(Scan::Down);
        const int beeps = s.Beeps();
        s.Script().Key(13);
        s.Continue();
        std::string placed;
        int refused = 0;
        for (uint8_t b : tokens[line])
            if (Refused(b))
                ++refused;
            else
                placed += static_cast<char>(b);
        EXPECT_EQ(PageText(row).substr(0, placed.size()), placed) << "line " << line + 1;
        EXPECT_EQ(s.Beeps() - beeps, refused) << "line " << line + 1;
        for (size_t c = 0; c < placed.size(); ++c) EXPECT_EQ(ColorAt(row, 1 + static_cast<int>(c)), Colour);
    }
    ExpectSavedFilesLoadBack(s);
}

}  // namespace
}  // namespace ruzoruda::testing
