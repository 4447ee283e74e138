#include "editor/commands/save.h"

#include <cstring>

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/save_formats.h"
#include "screenfiles/writer.h"
#include "toolkit/read_line.h"

namespace ruzoruda {

namespace {

// The one file handle of the save command.
TextFile ScreenFile;

constexpr uint8_t TextColor = 14, KeyColor = 11;
constexpr int NameLength = 8;
// A directory part may come before the name, as long as the line fits on
// row 24 after "Filename : ", like the load command's name.
constexpr int SaveLineLength = 65;
constexpr int RowWidth = PromptRowWidth;

// What one run of the save command works with; set up afresh by each run.
struct SaveRun {
    bool SavedAvatarColors = true, SavedAnsiColors = true;
    ShortText DirectoryPart;  // as typed, through its last separator
    ShortText BaseName;       // the name after it, cut at its first "."
    ShortText Extension;      // "ANS", "AVT" or "ASC"
    SaveFormat Format = SaveFormat::Ansi;
    int FilesSaved = 0, FilesFailed = 0;
    ShortText Written, Failed;  // their names, for the closing message
    // Why the files failed: each name with its reason, and the reason they
    // share, when they do (0 when not known or not shared).
    ShortText FailedWithReasons;
    int SharedFailure = 0;
    bool OwnerLost = false;  // a replaced file's owner or links could not be kept
};
SaveRun Run;

// The file the page was last loaded from, as it stood then (see
// RememberLoadedFile); kept up to date by saves over it.
FileIdentity LoadedFile;

void RestoreSwitches() {
    UseAvatarColors = Run.SavedAvatarColors;
    UseAnsiColors = Run.SavedAnsiColors;
}

// The directory part as typed, the name upper-cased in CP437 (é becomes É),
// then "." and the extension.
ShortText FileName() {
    ShortText name = Run.DirectoryPart;
    Append(name, UpperFileName(Run.BaseName));
    Append(name, uint8_t{'.'});
    Append(name, Run.Extension);
    return name;
}

// A name for a message with room for the given number of characters:
// a longer one shows its end.
ShortText FitName(const ShortText& name, int room) {
    if (name.Length <= room) return name;
    ShortText cut("...");
    Append(cut, LastChars(name, room - 3));
    return cut;
}

// A row-24 message built piece by piece, cut at the width of the row.
struct RowMessage {
    ShortText Codes = ErasedRowText(PromptRow);
    int Shown = 0;
};

void AddToRow(RowMessage& message, uint8_t colour, std::string_view text) {
    int room = RowWidth - message.Shown;
    if (room <= 0 || text.empty()) return;
    if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<size_t>(room));
    Append(message.Codes, ColorCodeText(colour));
    Append(message.Codes, text);
    message.Shown += static_cast<int>(text.size());
}

// An error of the file on row 24 with the beep, for a while, in the colour
// the last code left.
void ShowFileError(const char* message) {
    Pause(200);
    WriteCodes("\x07");
    ShortText text = CursorPositionText(PromptRow, 1);
    Append(text, message);
    WriteCodes(text);
    Pause(700);
    RepaintPromptRow();
}

// Writes the page into ScreenFile in the format of this run, and shows what
// failed. True when the file now stands under its name; otherwise the file
// that was there before is untouched and nothing of the new one is left.
bool WritePageFile() {
    const SauceRecord* sauce = PageSauce ? &*PageSauce : nullptr;
    switch (WriteScreen(Canvas, sauce, Run.Format, ScreenOutput{nullptr, &ScreenFile})) {
        case WriteResult::Written: return true;
        case WriteResult::CannotCreate: ShowFileError("Error: Cannot create/rewrite file!"); return false;
        case WriteResult::CannotWrite: ShowFileError("Error: Cannot write file, nothing was saved!"); return false;
    }
    return false;
}

// An error on row 24 with the beep; it stays until the next key, as the
// save's result does.
void ShowNameError(const char* text) {
    Pause(200);
    WriteCodes("\x07");
    WriteCodes(PromptRowText(TextColor, text));
    LoopFlags.PromptRowHeld = true;
}

void AddKeyLetter(ShortText& text, const char* letter, const char* rest) {
    Append(text, ColorCodeText(KeyColor));
    Append(text, letter);
    Append(text, ColorCodeText(TextColor));
    Append(text, rest);
}

void ShowFormatQuestion() {
    ShortText text = ColorCodeText(TextColor);
    Append(text, ErasedRowText(PromptRow));
    Append(text, "Save format? (");
    AddKeyLetter(text, "A", "nsi, Asci");
    AddKeyLetter(text, "I", ", A");
    AddKeyLetter(text, "V", "atar or All ");
    AddKeyLetter(text, "T", "hree) :");
    WriteCodes(text);
}

uint8_t WaitForOneOf(const char* keys) {
    for (;;) {
        uint8_t key = GetTypedKey();
        if (key == KeyChar::Esc) return key;
        for (const char* k = keys; *k; ++k)
            if (key == static_cast<uint8_t>(*k)) return key;
    }
}

// Opens the target for reading to learn whether it exists; asks when it does.
// True when the user chose Abort.
bool ExistsAndAborted() {
    AssignFile(ScreenFile, FileSystemName(FileName().View()));
    ResetFile(ScreenFile);
    if (LastIoResult() != 0) return false;
    return AskOverwrite();
}

// Counts a file written or failed, and keeps its name for the closing
// message. A save over the file the page came from makes that the file as
// it now stands, so that the next save does not take it for changed.
void CountResult(bool saved) {
    if (saved) HostTitleFile(ScreenFile.TargetPath);
    ShortText& list = saved ? Run.Written : Run.Failed;
    if (!list.Empty()) Append(list, uint8_t{' '});
    Append(list, FileName());
    if (!saved) {
        // With the reason: "NEW.ANS (Permission denied)".
        int error = ScreenFile.FailureErrno;
        if (!Run.FailedWithReasons.Empty()) Append(Run.FailedWithReasons, uint8_t{' '});
        Append(Run.FailedWithReasons, FileName());
        if (error != 0) {
            Append(Run.FailedWithReasons, " (");
            Append(Run.FailedWithReasons, std::strerror(error));
            Append(Run.FailedWithReasons, ")");
        }
        Run.SharedFailure = Run.FilesFailed == 0 || Run.SharedFailure == error ? error : 0;
        ++Run.FilesFailed;
        return;
    }
    ++Run.FilesSaved;
    if (!ScreenFile.OwnerKept) Run.OwnerLost = true;
    FileIdentity now = HashedIdentityOfPath(ScreenFile.TargetPath);
    if (SameFile(LoadedFile, now)) LoadedFile = now;
}

// What the save did, on row 24 until the next key, which is then the
// editor's as usual: the names written, the names that failed.
void ShowSaveResult() {
    RowMessage message;
    if (Run.FilesSaved > 0) {
        AddToRow(message, TextColor, "Saved: ");
        AddToRow(message, KeyColor, Run.Written.View());
    }
    if (Run.FilesFailed > 0) {
        AddToRow(message, TextColor, Run.FilesSaved > 0 ? "  Not saved: " : "Not saved: ");
        if (Run.FilesFailed > 1 && Run.SharedFailure != 0) {
            // One reason for them all is said once.
            AddToRow(message, KeyColor, Run.Failed.View());
            AddToRow(message, KeyColor, " (");
            AddToRow(message, KeyColor, std::strerror(Run.SharedFailure));
            AddToRow(message, KeyColor, ")");
        } else {
            AddToRow(message, KeyColor, Run.FailedWithReasons.View());
        }
    }
    if (Run.FilesSaved + Run.FilesFailed == 0) AddToRow(message, TextColor, "Nothing was saved");
    if (Run.OwnerLost) AddToRow(message, TextColor, "  (owner or links not kept)");
    // A save cut short earlier in the directory, tidied up by this one.
    for (const std::string& note : TakeSaveNotes()) {
        AddToRow(message, TextColor, "  ");
        AddToRow(message, TextColor, note);
    }
    WriteCodes(message.Codes);
    // The edit loop puts the page row back when the next key arrives; the
    // save itself ends here, so that it is complete before anything waits.
    LoopFlags.PromptRowHeld = true;
}

}  // namespace

ShortText ReadSaveName(int name_length) { return ReadLine(SaveLineLength, name_length); }

void RememberLoadedFile(const TextFile& file) { LoadedFile = IdentityOf(file); }

bool AskOverwrite() {
    // The file is open from the existence test: is it the one the page was
    // loaded from, changed on disk since?
    bool changed = ChangedSince(LoadedFile, ScreenFile);
    const char* what = changed ? " has changed since it was loaded! " : " exist! ";
    constexpr int Fixed = 5 + 20;  // "File " and "Abort or Overwrite :"
    ShortText text = PromptRowText(TextColor, "File ");
    Append(text, FitName(FileName(), RowWidth - Fixed - static_cast<int>(std::string_view(what).size())));
    Append(text, what);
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
    const FormatChoice& choice = ChoiceOf(format);
    Run.Extension = choice.Extension;
    Run.Format = format;
    if (ExistsAndAborted()) return;
    if (format == SaveFormat::Ansi) UseAvatarColors = false;

    ShortText text = PromptRowText(TextColor, "Saving ");
    Append(text, FileName());
    WriteCodes(text);

    SetColorSwitches(choice);
    CountResult(WritePageFile());
}

std::optional<SaveFormat> LastSaveFormat;

void SaveCommand() {
    Run = SaveRun{};
    Run.SavedAvatarColors = UseAvatarColors;
    Run.SavedAnsiColors = UseAnsiColors;

    ShowFormatQuestion();
    uint8_t key = WaitForOneOf("AaIiVvTt");
    ShortText echo = ColorCodeText(KeyColor);
    if (key == KeyChar::Esc) {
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
        SetColorSwitches(*choice);
        Run.Extension = choice->Extension;
        Run.Format = choice->Format;
    }

    ShortText prompt = ErasedRowText(PromptRow);
    Append(prompt, ColorCodeText(TextColor));
    Append(prompt, "Filename : ");
    Append(prompt, ColorCodeText(KeyColor));
    WriteCodes(prompt);
    ShortText name = ReadSaveName(NameLength);

    if (StripChar('B', ' ', name).Empty()) {
        RestoreSwitches();
        WriteCodes("Abort");
        Pause(200);
        RepaintPromptRow();
        return;
    }
    // The name is what follows the last separator; the extension rules
    // are its own, a dot in a directory part ("sub/../x") is no extension.
    int split = name.Length - LastComponentLength(name);
    Run.DirectoryPart = FirstChars(name, split);
    ShortText base = LastChars(name, name.Length - split);
    const char* refusal = nullptr;
    if (base.Empty())
        refusal = "Error: No file name after the directory, nothing was saved!";
    else if (base[0] == '.')
        refusal = "Error: A name starting with \".\" makes a hidden file, nothing was saved!";
    if (refusal) {
        RestoreSwitches();
        ShowNameError(refusal);
        return;
    }
    for (int i = 1; i < base.Length; ++i)
        if (base[i] == '.') {
            base = FirstChars(base, i);
            break;
        }
    Run.BaseName = base;

    if (all_formats) {
        SaveAllFormat(SaveFormat::Ascii);
        SaveAllFormat(SaveFormat::Ansi);
        SaveAllFormat(SaveFormat::Avatar);
    } else {
        if (ExistsAndAborted()) return;
        WriteCodes(PromptRowText(TextColor, "Please wait..."));
        {
            bool saved = WritePageFile();
            CountResult(saved);
            if (saved) {
                // Saved from this moment on: an ending signal during the
                // pause below must not write a rescue of it.
                ScreenChanged = false;
                ShortText done = CursorPositionText(PromptRow, 1);
                Append(done, ColorCodeText(TextColor));
                Append(done, "File saved...\x1b[0K");
                WriteCodes(done);
                Pause(400);
            }
        }
    }

    RestoreSwitches();
    if (Run.FilesSaved > 0) LastSaveFormat = all_formats ? SaveFormat::Ansi : choice->Format;
    // The page counts as saved only when every file that was to be written
    // was: a failure anywhere (or nothing written at all, every file of All
    // Three answered with Abort) leaves it marked, so quitting still warns.
    if (Run.FilesSaved > 0 && Run.FilesFailed == 0) {
        ScreenChanged = false;
        NotePageSaved();
    }
    RepaintPromptRow();
    CursorRow = 1;
    CursorColumn = 1;
    NormalizeBlanks();
    ShowSaveResult();
}

}  // namespace ruzoruda
