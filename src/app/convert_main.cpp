// ruzoruda-convert: plays a screen file through the program's own
// interpreter, exactly as the load command does, and prints or writes what
// came of it: the page as JSON, the sounds it makes, the page saved again as
// an ANSI, AVATAR or plain text file, as UTF-8 text for a modern terminal or
// as a PNG picture.
#include <fcntl.h>
#include <getopt.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_charset_option.h"
#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "interpreter/startup.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/utf8.h"
#include "screenfiles/export_png.h"
#include "screenfiles/export_utf8.h"
#include "screenfiles/page.h"
#include "screenfiles/play_file.h"
#include "screenfiles/sauce.h"
#include "screenfiles/save_formats.h"
#include "screenfiles/writer.h"
#include "version_text.h"

namespace ruzoruda {
namespace {

constexpr const char* ProgramName = "ruzoruda-convert";
constexpr const char* StdinName = "standard input";

constexpr const char* HelpText =
    "Usage: ruzoruda-convert --to FORMAT [OPTION]... FILE [OUT]\n"
    "       ruzoruda-convert --to FORMAT [OPTION]... -o DIR FILE...\n"
    "\n"
    "Plays FILE (an ANSI, AVATAR or plain text screen) onto a page the way the\n"
    "editor's load command does, then writes it out. The page is as tall as the\n"
    "drawing (24 to 9999 rows; of a taller one the first 9999 are kept, with a\n"
    "warning) and 80 columns wide when the file draws in column 80, else 79.\n"
    "\n"
    "  -t, --to json FILE        prints the page as {\"chars\": [...], \"attrs\": [...],\n"
    "                            \"rows\": R, \"columns\": C}: R rows of C numbers each\n"
    "                            (CP437 codes, PC colours), and \"sauce\": {...} when\n"
    "                            the page has a SAUCE record\n"
    "  -t, --to tones FILE       prints what playing FILE sounds, one event a line:\n"
    "                            \"tone HZ\", \"stop\" and \"pause MS\"\n"
    "  -t, --to ans FILE OUT     writes the page to OUT as an ANSI screen\n"
    "  -t, --to avt FILE OUT     writes the page to OUT as an AVATAR screen\n"
    "  -t, --to asc FILE OUT     writes the page to OUT as plain text\n"
    "  -t, --to utf8 FILE OUT    writes the page to OUT as UTF-8 text with colours\n"
    "  -t, --to png FILE OUT     writes the page to OUT as a PNG picture, 80 cells\n"
    "                            wide and a cell for each of its rows\n"
    "\n"
    "FILE - reads standard input; OUT - writes standard output.\n"
    "  -o, --output-dir=DIR      converts every FILE into DIR, each named after it\n"
    "                            with the format's extension (.json, .tones, .ans,\n"
    "                            .avt, .asc, .txt for utf8, .png)\n"
    "\n"
    "SAUCE record (written after the screen by ans, avt and asc):\n"
    "      --sauce-title=TEXT    sets the title (35 characters at most)\n"
    "      --sauce-author=TEXT   sets the author (20 at most)\n"
    "      --sauce-group=TEXT    sets the group (20 at most)\n"
    "      --no-sauce            drops the record\n"
    "\n"
    "Pictures and UTF-8 text:\n"
    "      --ice                 blink shown as a bright background (iCE colours)\n"
    "      --no-ice              blink is blink (for png: not shown)\n"
    "                            (default: what the SAUCE record says, else --no-ice)\n"
    "      --font=8|9            png: cells 8 or 9 pixels wide (default: the SAUCE\n"
    "                            record's letter spacing, else 8)\n"
    "      --colors=24bit|256|16 utf8: the colours used (default 24bit)\n"
    "\n"
    "Reading FILE:\n"
    "      --charset=cp437|utf8  reads FILE as CP437 bytes or as UTF-8 (default: UTF-8\n"
    "                            when FILE has no SAUCE record and is UTF-8 with\n"
    "                            characters outside ASCII; --file-charset is the same)\n"
    "\n"
    "  -h, --help                shows this text\n"
    "  -V, --version             shows the version\n"
    "\n"
    "Music and beeps take no time. Exit status: 0 done, 1 a FILE could not be\n"
    "read or an output could not be written (the other files are still\n"
    "converted), 2 wrong usage.\n";

bool WriteAll(int fd, std::string_view bytes);

// The events of --to tones, written out as they come so that a long tune
// costs no more memory than a short one: gathered a block at a time, then
// handed to standard output or to the file being written.
struct ToneStream {
    static constexpr size_t BlockBytes = 64 * 1024;
    TextFile* File = nullptr;  // nullptr: standard output
    std::string Pending;
    bool Failed = false;

    void Add(std::string_view event, int value = -1) {
        Pending += event;
        if (value >= 0) {
            char digits[16];
            int n = std::snprintf(digits, sizeof digits, " %d", value);
            Pending.append(digits, static_cast<size_t>(n));
        }
        Pending += '\n';
        if (Pending.size() >= BlockBytes) Flush();
    }
    void Flush() {
        if (File)
            WriteFileText(*File, Pending);
        else if (!Failed && !WriteAll(STDOUT_FILENO, Pending))
            Failed = true;
        Pending.clear();
    }
};

// No terminal, no keyboard, no speaker: pauses take no time, and tones are
// written out when asked for.
struct ConvertHost : Host {
    ToneStream* ToneOutput = nullptr;
    uint64_t Now = 0;

    void Present() override {}
    void WaitForInput(int) override {}
    void Sleep(int ms) override {
        Now += static_cast<uint64_t>(ms);
        if (ToneOutput) ToneOutput->Add("pause", ms);
    }
    void Tone(int hz) override {
        if (!ToneOutput) return;
        if (hz)
            ToneOutput->Add("tone", hz);
        else
            ToneOutput->Add("stop");
    }
    bool SpeakerSilent() override { return false; }
    uint64_t NowMs() override { return Now; }
};

enum class Format { Json, Tones, Ans, Avt, Asc, Utf8, Png };

struct FormatName {
    const char* Name;
    Format Value;
    const char* Extension;  // of the files written into an output directory
    bool NeedsOut;          // written to OUT rather than printed
};
constexpr FormatName Formats[] = {
    {"json", Format::Json, "json", false}, {"tones", Format::Tones, "tones", false},
    {"ans", Format::Ans, "ans", true},     {"avt", Format::Avt, "avt", true},
    {"asc", Format::Asc, "asc", true},     {"utf8", Format::Utf8, "txt", true},
    {"png", Format::Png, "png", true},
};

const FormatName* FindFormat(std::string_view name) {
    for (const FormatName& format : Formats)
        if (name == format.Name) return &format;
    return nullptr;
}

struct Request {
    const FormatName* To = nullptr;
    std::vector<std::string> Files;
    std::string Out;        // one FILE: where it goes ("-" standard output)
    std::string OutputDir;  // or several into a folder
    std::optional<std::string> Title, Author, Group;
    bool NoSauce = false;
    std::optional<bool> Ice;
    int FontWidth = 0;  // 0: from the SAUCE record, else 8
    Utf8Colors Colors = Utf8Colors::TrueColor;
};

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", ProgramName, problem.c_str(), ProgramName);
    return 2;
}

void FileError(const std::string& name, const std::string& problem) {
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, name.c_str(), problem.c_str());
}

std::string Shown(const std::string& name) { return name == "-" ? StdinName : name; }

// What tidying up after an earlier save cut short in the directory did
// (a file put back, a backup kept), on standard error.
void ReportSaveNotes() {
    for (const std::string& note : TakeSaveNotes()) std::fprintf(stderr, "%s: %s\n", ProgramName, note.c_str());
}

// "cannot be written: File too large", the reason as far as it is known.
std::string WriteProblem(const TextFile& file) {
    std::string problem = "cannot be written";
    if (file.FailureErrno != 0) problem += std::string(": ") + std::strerror(file.FailureErrno);
    return problem;
}

// A SAUCE text given in UTF-8, as the CP437 bytes it stands for; false when
// it is not UTF-8 or holds a character that code page 437 lacks.
bool Cp437FromUtf8(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) return false;  // not UTF-8: stray, cut short, overlong, a surrogate
        i += length;
        if (cp < 0x20 || cp == 0x7F) return false;  // control codes have no place in a title
        int byte = cp < 0x7F ? static_cast<int>(cp) : Cp437ByteFor(cp);
        if (byte < 0) return false;
        out += static_cast<char>(byte);
    }
    return true;
}

// Checks and converts one --sauce-* text into its field.
int SauceTextOption(const char* option, const char* value, size_t size, std::optional<std::string>& field) {
    std::string text;
    if (!Cp437FromUtf8(value, text))
        return UsageError(std::string(option) + ": the text must be UTF-8 of code page 437 characters");
    if (text.size() > size)
        return UsageError(std::string(option) + ": at most " + std::to_string(size) + " characters");
    field = text;
    return 0;
}

// --------------------------------------------------------------------------
// Reading the page.

void StartMachine(ConvertHost& host) {
    PowerOnMachine(host);
    ConsoleStartup();
    InterpreterLayerStartup();
}

// A new empty file in $TMPDIR (else /tmp): its descriptor, or -1.
int MakeTemporaryFile(std::string& path) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/ruzoruda-convert-XXXXXX";
    return mkstemp(path.data());
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Standard input is copied into a temporary file first: the player looks
// at the whole file (its line ends, its SAUCE record) before it plays.
std::string SpoolStandardInput() {
    std::string path;
    int fd = MakeTemporaryFile(path);
    if (fd < 0) return "";
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(fd, std::string_view(buffer, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    if (close(fd) != 0) ok = false;
    if (!ok) {
        unlink(path.c_str());
        return "";
    }
    return path;
}

// A file as the converter has read it: its page and SAUCE record.
struct Converted {
    Page Picture;
    std::optional<SauceRecord> Sauce;
    bool RowsCut = false;  // the file had more rows than a page holds
};

// Clears the screen in colour 15, plays the file onto the screen, reads the
// screen back into the page and keeps its SAUCE record. Without keep_page
// (--to tones, which wants only the sound) the file plays the same but
// neither the rows that leave the screen nor the page are kept. False after
// a message.
bool PlayIntoPage(const std::string& name, Converted& converted, bool keep_page = true) {
    std::string path = name;
    if (name == "-") {
        path = SpoolStandardInput();
        if (path.empty()) {
            FileError(StdinName, "cannot be read");
            return false;
        }
    }
    TextFile file;
    AssignFile(file, path);
    ResetFile(file);
    int result = LastIoResult();
    if (name == "-") unlink(path.c_str());
    if (result != 0) {
        FileError(Shown(name),
                  result == DosError::FileNotFound ? "no such file (or not a regular file)" : "cannot be read");
        return false;
    }
    bool read_ok;
    if (keep_page) {
        read_ok = PlayFileIntoPage(file, converted.Picture, converted.Sauce, &converted.RowsCut);
    } else {
        ClearScreenForFile();
        read_ok = PlayScreenFile(file);
    }
    CloseFile(file);
    if (!read_ok) {
        FileError(Shown(name), "read error part-way through the file");
        return false;
    }
    return true;
}

void ApplySauceOptions(const Request& request, std::optional<SauceRecord>& sauce) {
    if (request.NoSauce) {
        sauce.reset();
        return;
    }
    if (!request.Title && !request.Author && !request.Group) return;
    if (!sauce) {
        sauce = SauceRecord{};
        sauce->Date = SauceToday();
    }
    if (request.Title) sauce->Title = *request.Title;
    if (request.Author) sauce->Author = *request.Author;
    if (request.Group) sauce->Group = *request.Group;
}

// --------------------------------------------------------------------------
// The formats.

// ",N" for each byte value N and its length, in one word: the text in the
// bytes that come first in memory (the first four, stored as they are),
// the length above them. A number costs one load, one store and one add,
// where working out the digits took some thirty instructions.
struct NumberTexts {
    uint64_t Entry[256];
    constexpr NumberTexts() : Entry() {
        for (int v = 0; v < 256; ++v) {
            char text[4] = {};
            int n = 0;
            text[n++] = ',';
            if (v >= 100) text[n++] = static_cast<char>('0' + v / 100);
            if (v >= 10) text[n++] = static_cast<char>('0' + v / 10 % 10);
            text[n++] = static_cast<char>('0' + v % 10);
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i) {
                const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (3 - i);
                word |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << shift;
            }
            Entry[v] = word | static_cast<uint64_t>(n) << 32;
        }
    }
};
constexpr NumberTexts Numbers;

// Where --to json goes as it is made: standard output, or a file that
// replaces what stood under the name only once every byte is written. The
// text is made in one block of 64 KB and leaves each time it fills, so that
// a tall page is never held whole and nothing is copied on the way.
struct JsonOutput {
    static constexpr size_t BlockBytes = 64 * 1024;
    char Block[BlockBytes];
    size_t Used = 0;
    TextFile File;
    bool ToFile = false;
    bool Failed = false;
    size_t Flushes = 0;  // how many times the block has left

    void Flush() {
        ++Flushes;
        std::string_view bytes(Block, Used);
        if (ToFile)
            WriteFileText(File, bytes);
        else if (!Failed && !WriteAll(STDOUT_FILENO, bytes))
            Failed = true;
        Used = 0;
    }
    // Room for at least bytes (at most BlockBytes) at the end of the block.
    char* Room(size_t bytes) {
        if (Used + bytes > BlockBytes) Flush();
        return Block + Used;
    }
    void Add(std::string_view text) {
        while (!text.empty()) {
            size_t n = std::min(text.size(), BlockBytes - Used);
            std::memcpy(Block + Used, text.data(), n);
            Used += n;
            text.remove_prefix(n);
            if (Used == BlockBytes) Flush();
        }
    }
};

// A plane as rows of numbers, each row written straight into the output's
// block: the JSON is most of a one-screen run's own work. A row the same as
// the one before it (the blank rows of most pages) is a copy of its text.
void PrintPlane(JsonOutput& out, const Page& page, const PagePlane& plane) {
    out.Add("[\n");
    // "  [" or "  ", the numbers, "]", "," and a line end.
    const size_t columns = static_cast<size_t>(page.Columns);
    const size_t row_bytes = 4 + columns * 4 + 4;
    // The text of the row before, "[" and its numbers, while it is in the block.
    const uint8_t* before = nullptr;
    size_t before_at = 0, before_length = 0, before_flushes = 0;
    for (int row = 0; row < page.Rows; ++row) {
        char* const line = out.Room(row_bytes);
        // The row's first number is written with its comma over the "[".
        char* at = line + 2;
        line[0] = line[1] = ' ';
        const uint8_t* const values = plane[row];
        if (columns > 0 && before && before_flushes == out.Flushes && std::memcmp(values, before, columns) == 0) {
            std::memcpy(at, out.Block + before_at, before_length);
            at += before_length;
        } else {
            // The value is read once: a store through char* could be to it.
            // Four numbers a turn of the loop: the loop's own count and jump
            // were a quarter of the work.
#pragma GCC unroll 4
            for (const uint8_t *value = values, *end = values + columns; value != end; ++value) {
                const uint64_t entry = Numbers.Entry[*value];
                const uint32_t text = static_cast<uint32_t>(entry);
                std::memcpy(at, &text, 4);
                at += entry >> 32;
            }
            if (columns > 0)
                line[2] = '[';
            else
                *at++ = '[';
            before = values;
            before_at = static_cast<size_t>(line + 2 - out.Block);
            before_length = static_cast<size_t>(at - (line + 2));
            before_flushes = out.Flushes;
        }
        *at++ = ']';
        if (row + 1 < page.Rows) *at++ = ',';
        *at++ = '\n';
        out.Used += static_cast<size_t>(at - line);
    }
    out.Add("]");
}

// CP437 bytes as a JSON string of their glyphs.
void PrintText(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += Cp437Glyph(static_cast<uint8_t>(c));
    }
    out += '"';
}

void PrintSauce(std::string& out, const SauceRecord& sauce) {
    out += "{\"title\": ";
    PrintText(out, sauce.Title);
    out += ", \"author\": ";
    PrintText(out, sauce.Author);
    out += ", \"group\": ";
    PrintText(out, sauce.Group);
    out += ", \"date\": ";
    PrintText(out, sauce.Date);
    out += ", \"file_size\": " + std::to_string(sauce.FileSize);
    out += ", \"data_type\": " + std::to_string(sauce.DataType);
    out += ", \"file_type\": " + std::to_string(sauce.FileType);
    out += ", \"tinfo\": [";
    for (int i = 0; i < 4; ++i) out += (i ? "," : "") + std::to_string(sauce.TInfo[i]);
    out += "], \"flags\": " + std::to_string(sauce.Flags);
    out += ", \"ice_colors\": ";
    out += sauce.Flags & SauceIceColors ? "true" : "false";
    out += ", \"letter_spacing\": " + std::to_string(SauceLetterSpacing(sauce.Flags));
    out += ", \"font\": ";
    PrintText(out, sauce.FontName);
    out += ", \"comments\": [";
    for (size_t i = 0; i < sauce.Comments.size(); ++i) {
        if (i) out += ", ";
        PrintText(out, sauce.Comments[i]);
    }
    out += "]}";
}

bool WriteJson(const Converted& converted, const std::string& out_name) {
    JsonOutput out;
    if (out_name != "-") {
        AssignFile(out.File, out_name);
        RewriteFile(out.File);
        if (LastIoResult() != 0) {
            FileError(out_name, "cannot be written");
            return false;
        }
        out.ToFile = true;
    }
    out.Add("{\"chars\": ");
    PrintPlane(out, converted.Picture, converted.Picture.Chars);
    out.Add(",\n\"attrs\": ");
    PrintPlane(out, converted.Picture, converted.Picture.Colors);
    std::string text = ",\n\"rows\": " + std::to_string(converted.Picture.Rows);
    text += ", \"columns\": " + std::to_string(converted.Picture.Columns);
    if (converted.Sauce) {
        text += ",\n\"sauce\": ";
        PrintSauce(text, *converted.Sauce);
    }
    text += "}\n";
    out.Add(text);
    out.Flush();
    if (out.ToFile && !CloseFile(out.File)) {
        FileError(out_name, "cannot be written");
        return false;
    }
    if (out.Failed) {
        FileError("standard output", std::strerror(errno));
        return false;
    }
    return true;
}

bool IceFor(const Request& request, const std::optional<SauceRecord>& sauce) {
    if (request.Ice) return *request.Ice;
    return sauce && (sauce->Flags & SauceIceColors);
}

// (Unused where the pictures are the twin's, RunPngHelper.)
[[maybe_unused]] int FontWidthFor(const Request& request, const std::optional<SauceRecord>& sauce) {
    if (request.FontWidth) return request.FontWidth;
    int spacing = sauce ? SauceLetterSpacing(sauce->Flags) : 0;
    return spacing ? spacing : 8;
}

// Bytes to OUT: standard output for "-", else a file that replaces what
// stood under the name only once every byte is written.
bool WriteOutput(const std::string& out_name, std::string_view bytes) {
    if (out_name == "-") {
        if (WriteAll(STDOUT_FILENO, bytes)) return true;
        FileError("standard output", std::strerror(errno));
        return false;
    }
    TextFile file;
    AssignFile(file, out_name);
    RewriteFile(file);
    bool ok = LastIoResult() == 0;
    ReportSaveNotes();
    if (ok) {
        WriteFileText(file, bytes);
        ok = CloseFile(file);
    }
    if (!ok) FileError(out_name, WriteProblem(file));
    return ok;
}

// The page as a screen file through the program's own writer: to standard
// output as bytes, or into a file that replaces what stood under the name
// only once every byte is written.
bool WriteScreen(Format format, const Converted& converted, const std::string& out_name) {
    const SaveFormat save_format = format == Format::Ans   ? SaveFormat::Ansi
                                   : format == Format::Avt ? SaveFormat::Avatar
                                                           : SaveFormat::Ascii;
    const SauceRecord* sauce = converted.Sauce ? &*converted.Sauce : nullptr;
    if (out_name == "-") {
        std::string bytes;
        WriteScreen(converted.Picture, sauce, save_format, ScreenOutput{&bytes, nullptr});
        return WriteOutput("-", bytes);
    }
    TextFile file;
    AssignFile(file, out_name);
    WriteResult result = WriteScreen(converted.Picture, sauce, save_format, ScreenOutput{nullptr, &file});
    ReportSaveNotes();
    if (result != WriteResult::Written) {
        FileError(out_name, WriteProblem(file));
        return false;
    }
    return true;
}

// Whether out_name already names the file that name does, by whatever path
// or link. The page is the whole picture, read before anything is written,
// and an output replaces its file only once complete: it may be written over
// its input unless the picture was cut (a file of more than 9,999 rows).
bool IsTheSameFile(const std::string& name, const std::string& out_name) {
    if (name == "-" || out_name == "-") return false;
    struct stat in, out;
    return stat(name.c_str(), &in) == 0 && stat(out_name.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

// --to tones: the events go out while FILE plays, into a file that replaces
// what stood under out_name only once the whole file has played and every
// event is written (a file that cannot be read leaves it as it was), or to
// standard output, which then has the events up to the failure.
bool StreamTones(const std::string& name, const std::string& out_name, ConvertHost& host, Converted& converted) {
    ToneStream tones;
    TextFile out;
    if (out_name != "-") {
        AssignFile(out, out_name);
        RewriteFile(out);
        if (LastIoResult() != 0) {
            FileError(out_name, "cannot be written");
            return false;
        }
        tones.File = &out;
    }
    host.ToneOutput = &tones;
    bool played = PlayIntoPage(name, converted, false);
    tones.Flush();
    host.ToneOutput = nullptr;
    if (!played) {
        if (tones.File) AssignFile(out, out_name);  // abandons the file being written
        return false;
    }
    if (tones.File ? !CloseFile(out) : tones.Failed) {
        if (tones.File)
            FileError(out_name, "cannot be written");
        else
            FileError("standard output", std::strerror(errno));
        return false;
    }
    return true;
}

// One FILE converted to out_name. False after a message.
bool ConvertOne(const Request& request, const std::string& name, const std::string& out_name) {
    const bool over_itself = IsTheSameFile(name, out_name);
    ConvertHost host;
    StartMachine(host);
    Converted converted;
    SoundHeard = request.To->Value == Format::Tones;
    if (SoundHeard) return StreamTones(name, out_name, host, converted);
    if (!PlayIntoPage(name, converted)) return false;
    if (converted.RowsCut) {
        if (over_itself) {
            FileError(out_name, "is " + name + " itself, which has more than 9999 rows; not written over");
            return false;
        }
        std::fprintf(stderr, "ruzoruda-convert: %s: more than 9999 rows, the first 9999 are kept\n",
                     Shown(name).c_str());
    }
    ApplySauceOptions(request, converted.Sauce);
    switch (request.To->Value) {
        case Format::Json: return WriteJson(converted, out_name);
        case Format::Utf8: {
            Utf8Options options;
            options.Colors = request.Colors;
            options.IceColors = IceFor(request, converted.Sauce);
            return WriteOutput(out_name, PageAsUtf8(converted.Picture, options));
        }
#if !RUZORUDA_PNG_BY_HELPER  // the twin makes the pictures (RunPngHelper)
        case Format::Png: {
            PngOptions options;
            options.FontWidth = FontWidthFor(request, converted.Sauce);
            options.IceColors = IceFor(request, converted.Sauce);
            std::string png, error;
            if (!PageAsPng(converted.Picture, options, png, error)) {
                FileError(Shown(name), error);
                return false;
            }
            return WriteOutput(out_name, png);
        }
#endif
        default: return WriteScreen(request.To->Value, converted, out_name);
    }
}

// DIR/NAME.EXT for FILE: its last component with its extension replaced,
// the new one in capitals when the old one was.
std::string OutputNameFor(const std::string& dir, const std::string& file, const char* extension) {
    std::string base = file == "-" ? "stdin" : file;
    size_t slash = base.find_last_of('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    std::string old_extension;
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        old_extension = base.substr(dot + 1);
        base.resize(dot);
    }
    std::string ext = extension;
    bool capitals = !old_extension.empty();
    for (char c : old_extension)
        if (c >= 'a' && c <= 'z') capitals = false;
    if (capitals)
        for (char& c : ext)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string joined = dir;
    if (joined.empty() || joined.back() != '/') joined += '/';
    return joined + base + "." + ext;
}

int Run(const Request& request) {
    if (request.OutputDir.empty()) {
        std::string out = request.To->NeedsOut ? request.Out : "-";
        return ConvertOne(request, request.Files[0], out) ? 0 : 1;
    }
    struct stat st;
    if (stat(request.OutputDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        FileError(request.OutputDir, "not a directory");
        return 1;
    }
    std::vector<std::string> outs;
    std::map<std::string, std::string> taken;
    for (const std::string& file : request.Files) {
        outs.push_back(OutputNameFor(request.OutputDir, file, request.To->Extension));
        auto [at, fresh] = taken.emplace(outs.back(), file);
        if (!fresh)
            return UsageError(Shown(at->second) + " and " + Shown(file) + " would both be written to " + outs.back());
    }
    int status = 0;
    for (size_t i = 0; i < request.Files.size(); ++i)
        if (!ConvertOne(request, request.Files[i], outs[i])) status = 1;
    return status;
}

// --------------------------------------------------------------------------
// The command line.

enum LongOnly { OptTitle = 256, OptAuthor, OptGroup, OptNoSauce, OptIce, OptNoIce, OptFont, OptColors, OptCharset };

int ParseArguments(int argc, char** argv, Request& request, bool& done) {
    static const option long_options[] = {
        {"to", required_argument, nullptr, 't'},
        {"output-dir", required_argument, nullptr, 'o'},
        {"sauce-title", required_argument, nullptr, OptTitle},
        {"sauce-author", required_argument, nullptr, OptAuthor},
        {"sauce-group", required_argument, nullptr, OptGroup},
        {"no-sauce", no_argument, nullptr, OptNoSauce},
        {"ice", no_argument, nullptr, OptIce},
        {"no-ice", no_argument, nullptr, OptNoIce},
        {"font", required_argument, nullptr, OptFont},
        {"colors", required_argument, nullptr, OptColors},
        {"colours", required_argument, nullptr, OptColors},
        {"charset", required_argument, nullptr, OptCharset},
        {"file-charset", required_argument, nullptr, OptCharset},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    done = false;
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, ":t:o:hV", long_options, nullptr)) != -1) {
        int bad = 0;
        switch (c) {
            case 't':
                request.To = FindFormat(optarg);
                if (!request.To) return UsageError("FORMAT must be one of json, tones, ans, avt, asc, utf8, png");
                break;
            case 'o':
                if (!*optarg) return UsageError("empty directory name");
                request.OutputDir = optarg;
                break;
            case OptTitle: bad = SauceTextOption("--sauce-title", optarg, SauceTitleSize, request.Title); break;
            case OptAuthor: bad = SauceTextOption("--sauce-author", optarg, SauceAuthorSize, request.Author); break;
            case OptGroup: bad = SauceTextOption("--sauce-group", optarg, SauceGroupSize, request.Group); break;
            case OptNoSauce: request.NoSauce = true; break;
            case OptIce: request.Ice = true; break;
            case OptNoIce: request.Ice = false; break;
            case OptFont:
                if (std::string_view(optarg) == "8")
                    request.FontWidth = 8;
                else if (std::string_view(optarg) == "9")
                    request.FontWidth = 9;
                else
                    return UsageError("--font takes 8 or 9");
                break;
            case OptColors: {
                std::string_view value = optarg;
                if (value == "24bit" || value == "truecolor")
                    request.Colors = Utf8Colors::TrueColor;
                else if (value == "256")
                    request.Colors = Utf8Colors::Palette256;
                else if (value == "16")
                    request.Colors = Utf8Colors::Ansi16;
                else
                    return UsageError("--colors takes 24bit, 256 or 16");
                break;
            }
            case OptCharset:
                if (!SetFileCharsetOption(optarg)) return UsageError("--charset takes cp437 or utf8");
                break;
            case 'h':
            case 'V':
                if (c == 'h')
                    std::fputs(HelpText, stdout);
                else
                    std::fputs(VersionLines(ProgramName).c_str(), stdout);
                done = true;
                return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
            case ':': return UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
            default: return UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
        }
        if (bad) return bad;
    }
    if (!request.To) return UsageError("missing --to FORMAT");
    if (request.NoSauce && (request.Title || request.Author || request.Group))
        return UsageError("--no-sauce and --sauce-* do not go together");
    std::vector<std::string> names(argv + optind, argv + argc);
    for (const std::string& name : names)
        if (name.empty()) return UsageError("empty file name");
    if (names.empty()) return UsageError("missing FILE");
    if (!request.OutputDir.empty()) {
        request.Files = names;
    } else if (request.To->NeedsOut) {
        if (names.size() != 2)
            return UsageError(names.size() < 2 ? "this format needs FILE and OUT" : "several files need -o DIR");
        request.Files = {names[0]};
        request.Out = names[1];
    } else {
        if (names.size() != 1) return UsageError("this format prints one FILE; several need -o DIR");
        request.Files = names;
    }
    int stdin_uses = 0;
    for (const std::string& name : request.Files) stdin_uses += name == "-";
    if (stdin_uses > 1) return UsageError("standard input can be read only once");
    return 0;
}

#if RUZORUDA_PNG_BY_HELPER
// This converter is a static program, which starts in a fraction of the
// time a dynamic one takes but cannot load the PNG renderer; a picture is
// made by its dynamic twin, run in its place with the same arguments. The
// twin is looked for beside this program (the build folder), in libexec
// beside its bin, then where it is installed.
int RunPngHelper(char** argv) {
    constexpr const char* Helper = "ruzoruda-convert-png";
    std::vector<std::string> places;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, static_cast<size_t>(n));
        dir.erase(dir.rfind('/') + 1);
        places.push_back(dir + Helper);
        places.push_back(dir + "../libexec/ruzoruda/" + Helper);  // an installed tree moved elsewhere
    }
    places.push_back(std::string(RUZORUDA_LIBEXEC_DIR) + "/" + Helper);
    for (const std::string& place : places) {
        if (access(place.c_str(), X_OK) != 0) continue;
        std::fflush(nullptr);
        execv(place.c_str(), argv);
        std::fprintf(stderr, "%s: cannot run %s: %s\n", ProgramName, place.c_str(), std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "%s: cannot make pictures: %s is not installed (looked in %s)\n", ProgramName, Helper,
                 RUZORUDA_LIBEXEC_DIR);
    return 1;
}
#endif

int ConvertMain(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) the write fails with EFBIG and is
    // reported like any failed write, instead of the signal ending the run
    // without a word.
    signal(SIGXFSZ, SIG_IGN);
    Request request;
    bool done = false;
    int status = ParseArguments(argc, argv, request, done);
    if (status != 0 || done) return status;
#if RUZORUDA_PNG_BY_HELPER
    if (request.To->Value == Format::Png) return RunPngHelper(argv);
#endif
    return Run(request);
}

}  // namespace
}  // namespace ruzoruda

int main(int argc, char** argv) { return ruzoruda::ConvertMain(argc, argv); }
