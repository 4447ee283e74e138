/*
 * Runs the save command as a dialogue on the prompt row, then hands the page to the writer.
 * SaveCommand asks for a format and a name, and either writes one file or calls SaveAllFormat
 * three times. The helpers share the name, extension, counters and saved colour switches through
 * Run, so the base name and extension must be in place before a file name is built or its
 * existence tested. The global colour switches change along the way and are put back before the
 * command returns.
 */
#include "screenfiles/save.h"

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/dos.h"
#include "platform/host.h"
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
    // A file the user declines to overwrite counts in neither.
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
            // Refuses control codes and the space, and everything from 132 up; codes 128 to 131
            // still pass.
            return key <= 32 || key >= 132;
    }
}

ShortText FileName() {
    ShortText name = UpperText(Run.BaseName);
    Append(name, uint8_t{'.'});
    Append(name, Run.Extension);
    return name;
}

// Switches back to TextColor after the letter, so whatever is appended next is not highlighted.
void AddKeyLetter(ShortText& text, const char* letter, const char* rest) {
    Append(text, ColorCodeText(KeyColor));
    Append(text, letter);
    Append(text, ColorCodeText(TextColor));
    Append(text, rest);
}

void ShowFormatQuestion() {
    ShortText text = ColorCodeText(TextColor);
    Append(text, "\x1b[24;1H\x1b[0KSave format? (");
    // The pieces join to "Ansi, AsciI, AVatar or All Three", with each answer key highlighted
    // inside its word.
    AddKeyLetter(text, "A", "nsi, Asci");
    AddKeyLetter(text, "I", ", A");
    AddKeyLetter(text, "V", "atar or All ");
    AddKeyLetter(text, "T", "hree) :");
    WriteCodes(text);
}

uint8_t WaitForOneOf(const char* keys) {
    for (;;) {
        uint8_t key = GetTypedKey();
        // Esc comes back even though it is not in keys, so callers must handle it; other unlisted
        // keys are swallowed.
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
    // Any error on opening is taken to mean that there is nothing to overwrite.
    if (LastIoResult() != 0) return false;
    return AskOverwrite();
}

// The three formats: the answer at the format question, its echo and pause,
// the file's extension and the colour switches the writer is run with.
struct FormatChoice {
    uint8_t Key;  // upper case
    const char* Echo;
    int PauseMs;
    SaveFormat Format;
    const char* Extension;
    bool Ansi, Avatar;
};
constexpr FormatChoice FormatChoices[] = {
    {'A', " Ansi", 200, SaveFormat::Ansi, "ANS", true, false},
    {'V', " Avatar", 100, SaveFormat::Avatar, "AVT", false, true},
    {'I', " Ascii", 200, SaveFormat::Ascii, "ASC", false, false},
};

const FormatChoice& ChoiceOf(SaveFormat format) {
    for (const FormatChoice& choice : FormatChoices)
        if (choice.Format == format) return choice;
    return FormatChoices[0];
}

const FormatChoice* ChoiceForKey(uint8_t key) {
    // Folds lower case by hand: 'v' is 118, less 32 gives 86, 'V'.
    if (key >= 'a' && key <= 'z') key -= 32;
    for (const FormatChoice& choice : FormatChoices)
        if (choice.Key == key) return &choice;
    // T has no row of its own, so it ends here; SaveCommand reads nullptr as all three formats.
    return nullptr;
}

void SetSwitchesFor(const FormatChoice& choice) {
    UseAnsiColors = choice.Ansi;
    UseAvatarColors = choice.Avatar;
}

void CountResult(bool saved) {
    if (saved) HostTitleFile(FileName().View());
    if (saved)
        ++Run.FilesSaved;
    else
        ++Run.FilesFailed;
}

}  // namespace

// Enter on an empty line and Esc give the same empty result, so a caller cannot tell them apart.
ShortText ReadLine(int max_length) {
    ShortText text;
    for (;;) {
        uint8_t key = GetKey();
        // The prompt takes of a paste what it needs; the rest is not typed
        // into the page.
        if (key == Enter || key == Esc) DiscardPastedKeys();
        if (key == Enter) return text;
        if (key == Esc) return {};
        // On an empty line Backspace falls to the next branch, where it is refused as a control
        // code, so the cursor cannot move back into the prompt.
        if (key == Backspace && !text.Empty()) {
            // Steps back, blanks the character and steps back again, since "\b" alone would leave
            // it on screen.
            WriteCodes("\b \b");
            --text.Length;
        } else if (!RefusedInName(key) && text.Length < max_length) {
            WriteCodes(CharText(key));
            Append(text, key);
        }
    }
}

bool AskOverwrite() {
    ShortText text = PromptRowText(TextColor, "File ");
    Append(text, FileName());
    Append(text, " exist! ");
    AddKeyLetter(text, "A", "bort or ");
    AddKeyLetter(text, "O", "verwrite :");
    WriteCodes(text);
    uint8_t key = WaitForOneOf("AaOo");
    // Everything but O counts as Abort, including Esc.
    if (key == 'O' || key == 'o') {
        WriteCodes("Overwrite");
        Pause(200);
        return false;
    }
    RestoreSwitches();
    WriteCodes("Abort");
    Pause(200);
    RepaintPromptRow();
    // ExistsAndAborted got here by opening ScreenFile, so Abort has to close it.
    CloseFile(ScreenFile);
    return true;
}

// An Abort here skips this format only; SaveCommand still goes on to the remaining ones.
void SaveAllFormat(SaveFormat format) {
    // A preceding Ascii save leaves both switches off; this turns ANSI on again before the
    // overwrite question and the "Saving" line are built.
    UseAnsiColors = true;
    const FormatChoice& choice = ChoiceOf(format);
    Run.Extension = choice.Extension;
    if (ExistsAndAborted()) return;
    if (format == SaveFormat::Ansi) UseAvatarColors = false;

    ShortText text = PromptRowText(TextColor, "Saving ");
    Append(text, FileName());
    WriteCodes(text);

    // Comes after the message has been sent, because for Ascii it turns both colour switches off.
    SetSwitchesFor(choice);
    // FinishScreenFile runs only when the writing succeeded; failure of either step counts as a
    // failed file.
    CountResult(WriteScreenFile() && FinishScreenFile());
}

void SaveCommand() {
    Run = SaveRun{};
    // Must be read before any format is chosen, as SetSwitchesFor overwrites both globals.
    Run.SavedAvatarColors = UseAvatarColors;
    Run.SavedAnsiColors = UseAnsiColors;

    ShowFormatQuestion();
    uint8_t key = WaitForOneOf("AaIiVvTt");
    ShortText echo = ColorCodeText(KeyColor);
    if (key == Esc) {
        Append(echo, " Escape");
        WriteCodes(echo);
        Pause(200);
        RepaintPromptRow();
        return;
    }
    const FormatChoice* choice = ChoiceForKey(key);
    bool all_formats = choice == nullptr;  // T: All Three
    if (all_formats) {
        Append(echo, " All");
        WriteCodes(echo);
    } else {
        Append(echo, choice->Echo);
        WriteCodes(echo);
        Pause(choice->PauseMs);
        // From here on the switches belong to the chosen format, so each way out has to restore
        // them.
        SetSwitchesFor(*choice);
        Run.Extension = choice->Extension;
    }

    ShortText prompt("\x1b[24;1H\x1b[0K");
    Append(prompt, ColorCodeText(TextColor));
    Append(prompt, "Filename : ");
    Append(prompt, ColorCodeText(KeyColor));
    WriteCodes(prompt);
    ShortText name = ReadLine(8);

    // Catches Esc and a bare Enter at the name prompt as well, since both return an empty line.
    if (StripChar('B', ' ', name).Empty()) {
        RestoreSwitches();
        WriteCodes("Abort");
        Pause(200);
        RepaintPromptRow();
        return;
    }
    // "AB.C" has its dot at index 2 and becomes "AB", to which FileName adds the format's
    // extension: "AB.ANS". ".A.B" starts with a dot and stays whole.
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
        // AskOverwrite has already restored the switches and repainted the row, so nothing is left
        // to undo.
        if (ExistsAndAborted()) return;
        WriteCodes(PromptRowText(TextColor, "Please wait..."));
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
