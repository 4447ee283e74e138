// ruzoruda-convert: plays a screen file through the program's own
// interpreter, exactly as the load command does, and prints or writes what
// came of it: the page as JSON, the sounds it makes, or the page saved again
// as an ANSI, AVATAR or plain text file.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/play_file.h"
#include "screenfiles/writer.h"

namespace ruzoruda {
namespace {

constexpr const char* ProgramName = "ruzoruda-convert";

constexpr const char* HelpText =
    "Usage: ruzoruda-convert --to FORMAT FILE [OUT]\n"
    "\n"
    "Plays FILE (an ANSI, AVATAR or plain text screen) onto a 24 x 79 page the\n"
    "way the editor's load command does, then:\n"
    "\n"
    "  --to json FILE        prints the page as {\"chars\": [...], \"attrs\": [...]},\n"
    "                        24 rows of 79 numbers each (CP437 codes, PC colours)\n"
    "  --to tones FILE       prints what playing FILE sounds, one event a line:\n"
    "                        \"tone HZ\", \"stop\" and \"pause MS\"\n"
    "  --to ans FILE OUT     writes the page to OUT as an ANSI screen\n"
    "  --to avt FILE OUT     writes the page to OUT as an AVATAR screen\n"
    "  --to asc FILE OUT     writes the page to OUT as plain text\n"
    "  --help                shows this text\n"
    "\n"
    "Music and beeps take no time. Exit status: 0 done, 1 FILE could not be\n"
    "read or OUT could not be written, 2 wrong usage.\n";

// No terminal, no keyboard, no speaker: pauses take no time, and tones are
// printed when asked for.
struct ConvertHost : Host {
    FILE* ToneOutput = nullptr;
    uint64_t Now = 0;

    void Present() override {}
    void WaitForInput(int) override {}
    void Sleep(int ms) override {
        Now += static_cast<uint64_t>(ms);
        if (ToneOutput) std::fprintf(ToneOutput, "pause %d\n", ms);
    }
    void Tone(int hz) override {
        if (!ToneOutput) return;
        if (hz)
            std::fprintf(ToneOutput, "tone %d\n", hz);
        else
            std::fputs("stop\n", ToneOutput);
    }
    bool SpeakerSilent() override { return false; }
    uint64_t NowMs() override { return Now; }
};

enum class Format { Json, Tones, Ans, Avt, Asc };

struct Request {
    Format To = Format::Json;
    std::string File;
    std::string Out;
};

bool ParseFormat(std::string_view name, Format& format) {
    if (name == "json") format = Format::Json;
    else if (name == "tones") format = Format::Tones;
    else if (name == "ans") format = Format::Ans;
    else if (name == "avt") format = Format::Avt;
    else if (name == "asc") format = Format::Asc;
    else return false;
    return true;
}

int UsageError(const char* problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", ProgramName, problem, ProgramName);
    return 2;
}

void StartMachine(ConvertHost& host) {
    PowerOnMachine(host);
    ConsoleStartup();
    MusicStartup();
    InterpreterStartup();
}

// Clears the screen and the page in colour 15 and plays the file onto the
// screen, then reads the screen back into the page. Returns 0, or 1 after a
// message.
int PlayIntoPage(const std::string& name) {
    TextFile file;
    AssignFile(file, name);
    ResetFile(file);
    int result = LastIoResult();
    if (result != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", ProgramName, name.c_str(),
                     result == 2 ? "no such file (or not a regular file)" : "cannot be read");
        return 1;
    }
    bool read_ok = PlayFileIntoPage(file);
    CloseFile(file);
    if (!read_ok) {
        std::fprintf(stderr, "%s: %s: read error part-way through the file\n", ProgramName, name.c_str());
        return 1;
    }
    return 0;
}

void PrintPlane(std::string& out, const uint8_t (&plane)[PageRows][PageColumns]) {
    out += "[\n";
    for (int row = 0; row < PageRows; ++row) {
        out += "  [";
        for (int column = 0; column < PageColumns; ++column) {
            if (column) out += ',';
            out += std::to_string(plane[row][column]);
        }
        out += row + 1 < PageRows ? "],\n" : "]\n";
    }
    out += "]";
}

int FinishOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", ProgramName, std::strerror(errno));
        return 1;
    }
    return 0;
}

int WriteJson() {
    std::string out = "{\"chars\": ";
    PrintPlane(out, Canvas.Chars);
    out += ",\n\"attrs\": ";
    PrintPlane(out, Canvas.Colors);
    out += "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return FinishOutput();
}

int WriteScreen(Format format, const std::string& out_name) {
    UseAnsiColors = format == Format::Ans;
    UseAvatarColors = format == Format::Avt;
    AssignFile(ScreenFile, out_name);
    bool written = WriteScreenFile();
    // A file the writer gave up on must not replace what stood under the name.
    if (!written) ScreenFile.WriteError = true;
    bool closed = CloseFile(ScreenFile);
    if (!written || !closed) {
        std::fprintf(stderr, "%s: %s: cannot be written\n", ProgramName, out_name.c_str());
        return 1;
    }
    return 0;
}

int Run(const Request& request) {
    ConvertHost host;
    static char tone_buffer[1 << 16];
    if (request.To == Format::Tones) {
        std::setvbuf(stdout, tone_buffer, _IOFBF, sizeof tone_buffer);
        host.ToneOutput = stdout;
    }
    StartMachine(host);
    int played = PlayIntoPage(request.File);
    if (played != 0) return played;
    switch (request.To) {
        case Format::Json: return WriteJson();
        case Format::Tones: return FinishOutput();
        default: return WriteScreen(request.To, request.Out);
    }
}

int ConvertMain(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(HelpText, stdout);
        return FinishOutput();
    }
    if (argc < 2) return UsageError("missing --to FORMAT FILE");
    if (std::string_view(argv[1]) != "--to") return UsageError("the first argument must be --to (or --help)");
    Request request;
    if (argc < 3 || !ParseFormat(argv[2], request.To))
        return UsageError("FORMAT must be one of json, tones, ans, avt, asc");
    bool wants_out = request.To == Format::Ans || request.To == Format::Avt || request.To == Format::Asc;
    int expected = wants_out ? 5 : 4;
    if (argc != expected) return UsageError(wants_out ? "this format needs FILE and OUT" : "this format needs one FILE");
    request.File = argv[3];
    if (wants_out) request.Out = argv[4];
    if (request.File.empty() || (wants_out && request.Out.empty())) return UsageError("empty file name");
    return Run(request);
}

}  // namespace
}  // namespace ruzoruda

int main(int argc, char** argv) { return ruzoruda::ConvertMain(argc, argv); }
