#include "screenfiles/save.h"

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/writer.h"

namespace ruzoruda {

namespace {

constexpr uint8_t Enter = 13, Esc = 27, Backspace = 8;
constexpr uint8_t TextColor = 14, KeyColor = 11;

// What one run of the save command works with; set up afresh by each run.
struct SaveRun {
    bool SavedAvatarColors = true, SavedAnsiColors = true;
    ShortText BaseName;   // as typed, cut at its first "."
    ShortText Extension;  // "ANS", "AVT" or "ASC"
    int FilesSaved = 0, FilesFailed = 0;
};
SaveRun Run;

void RestoreSwitches() {
    UseAvatarColors = Run.SavedAvatarColors;
    UseAnsiColors = Run.SavedAnsiColors;
}

bool RefusedInName(uint8_t key) {
    switch (key) {
        case '=': case ',': case '?': case ';': case '[': case ']':
        case '"': case '*': case '+': case '>': case '<':
            return true;
        default:
            return key <= 32 || key >= 132;
    }
}

ShortText FileName() {
    ShortText name = UpperText(Run.BaseName);
    Append(name, uint8_t{'.'});
    Append(name, Run.Extension);
    return name;
}

void AddKeyLetter(ShortText& text, const char* letter, const char* rest) {
    Append(text, ColorCodeText(KeyColor));
    Append(text, letter);
    Append(text, ColorCodeText(TextColor));
    Append(text, rest);
}

void ShowFormatQuestion() {
    ShortText text = ColorCodeText(TextColor);
    Append(text, "\x1b[24;1H\x1b[0KSave format? (");
    AddKeyLetter(text, "A", "nsi, Asci");
    AddKeyLetter(text, "I", ", A");
    AddKeyLetter(text, "V", "atar or All ");
    AddKeyLetter(text, "T", "hree) :");
    WriteCodes(text);
}

uint8_t WaitForOneOf(const char* keys) {
    for (;;) {
        uint8_t key = GetKey();
        if (key == Esc) return key;
        for (const char* k = keys; *k; ++k)
            if (key == static_cast<uint8_t>(*k)) return key;
    }
}

// Opens the target for reading to learn whether it exists; asks when it does.
// True when the user chose Abort.
bool ExistsAndAborted() {
    AssignFile(ScreenFile, FileName().View());
    ResetFile(ScreenFile);
    if (LastIoResult() != 0) return false;
    return AskOverwrite();
}

void CountResult(bool saved) {
    if (saved)
        ++Run.FilesSaved;
    else
        ++Run.FilesFailed;
}

}  // namespace

ShortText ReadLine(int max_length) {
    ShortText text;
    for (;;) {
        uint8_t key = GetKey();
        if (key == Enter) return text;
        if (key == Esc) return {};
        if (key == Backspace && !text.Empty()) {
            WriteCodes("\b \b");
            --text.Length;
        } else if (!RefusedInName(key) && text.Length < max_length) {
            WriteCodes(CharText(key));
            Append(text, key);
        }
    }
}

bool AskOverwrite() {
    ShortText text("\x1b[24;1H");
    Append(text, ColorCodeText(TextColor));
    Append(text, "\x1b[0K");
    Append(text, "File ");
    Append(text, FileName());
    Append(text, " exist! ");
    AddKeyLetter(text, "A", "bort or ");
    AddKeyLetter(text, "O", "verwrite :");
    WriteCodes(text);
    uint8_t key = WaitForOneOf("AaOo");
    if (key == 'O' || key == 'o') {
        WriteCodes("Overwrite");
        Pause(200);
        return false;
    }
    RestoreSwitches();
    WriteCodes("Abort");
    Pause(200);
    RepaintPromptRow();
    CloseFile(ScreenFile);
    return true;
}

void SaveAllFormat(SaveFormat format) {
    UseAnsiColors = true;
    Run.Extension = format == SaveFormat::Ascii ? "ASC" : format == SaveFormat::Ansi ? "ANS" : "AVT";
    if (ExistsAndAborted()) return;
    if (format == SaveFormat::Ansi) UseAvatarColors = false;

    ShortText text("\x1b[24;1H");
    Append(text, ColorCodeText(TextColor));
    Append(text, "\x1b[0K");
    Append(text, "Saving ");
    Append(text, FileName());
    WriteCodes(text);

    if (format == SaveFormat::Ascii) {
        UseAnsiColors = UseAvatarColors = false;
    } else if (format == SaveFormat::Avatar) {
        UseAnsiColors = false;
        UseAvatarColors = true;
    }
    CountResult(WriteScreenFile() && FinishScreenFile());
}

void SaveCommand() {
    Run = SaveRun{};
    Run.SavedAvatarColors = UseAvatarColors;
    Run.SavedAnsiColors = UseAnsiColors;

    ShowFormatQuestion();
    uint8_t key = WaitForOneOf("AaIiVvTt");
    ShortText echo = ColorCodeText(KeyColor);
    bool all_formats = false;
    switch (key) {
        case Esc:
            Append(echo, " Escape");
            WriteCodes(echo);
            Pause(200);
            RepaintPromptRow();
            return;
        case 'A': case 'a':
            Append(echo, " Ansi");
            WriteCodes(echo);
            Pause(200);
            UseAnsiColors = true;
            UseAvatarColors = false;
            Run.Extension = "ANS";
            break;
        case 'V': case 'v':
            Append(echo, " Avatar");
            WriteCodes(echo);
            Pause(100);
            UseAnsiColors = false;
            UseAvatarColors = true;
            Run.Extension = "AVT";
            break;
        case 'I': case 'i':
            Append(echo, " Ascii");
            WriteCodes(echo);
            Pause(200);
            UseAnsiColors = UseAvatarColors = false;
            Run.Extension = "ASC";
            break;
        default:
            Append(echo, " All");
            WriteCodes(echo);
            all_formats = true;
            break;
    }

    ShortText prompt("\x1b[24;1H\x1b[0K");
    Append(prompt, ColorCodeText(TextColor));
    Append(prompt, "Filename : ");
    Append(prompt, ColorCodeText(KeyColor));
    WriteCodes(prompt);
    ShortText name = ReadLine(8);

    if (StripChar('B', ' ', name).Empty()) {
        RestoreSwitches();
        WriteCodes("Abort");
        Pause(200);
        RepaintPromptRow();
        return;
    }
    for (int i = 1; i < name.Length; ++i)
        if (name[i] == '.') {
            // Only a dot past the first character starts an extension.
            if (name[0] != '.') name = FirstChars(name, i);
            break;
        }
    Run.BaseName = name;

    if (all_formats) {
        SaveAllFormat(SaveFormat::Ascii);
        SaveAllFormat(SaveFormat::Ansi);
        SaveAllFormat(SaveFormat::Avatar);
    } else {
        if (ExistsAndAborted()) return;
        ShortText wait("\x1b[24;1H");
        Append(wait, ColorCodeText(TextColor));
        Append(wait, "\x1b[0KPlease wait...");
        WriteCodes(wait);
        if (WriteScreenFile()) {
            bool saved = FinishScreenFile();
            CountResult(saved);
            if (saved) {
                ShortText done("\x1b[24;1H");
                Append(done, ColorCodeText(TextColor));
                Append(done, "File saved...\x1b[0K");
                WriteCodes(done);
                Pause(400);
            }
        } else {
            CountResult(false);
        }
    }

    RestoreSwitches();
    // A save that wrote nothing at all leaves the drawing marked as unsaved,
    // so that quitting still warns about it.
    if (Run.FilesFailed == 0 || Run.FilesSaved > 0) ScreenChanged = false;
    RepaintPromptRow();
    CursorRow = 1;
    CursorColumn = 1;
    NormalizeBlanks();
}

}  // namespace ruzoruda
