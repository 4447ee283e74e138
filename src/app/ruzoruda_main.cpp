// ruzoruda: the editor. Options are read here; everything else happens in
// the terminal (RunInTerminal).
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/commands/load.h"
#include "editor/commands/rescue.h"
#include "editor/commands/size.h"
#include "editor/edit_loop.h"
#include "platform/dos.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_host.h"
#include "screenfiles/play_file.h"

namespace ruzoruda {
namespace {

constexpr const char* UsageLine =
    "usage: ruzoruda [--help] [--version] [--charset=cp437|utf8] [--file-charset=cp437|utf8] [--size=COLSxROWS] "
    "[--no-mouse] [FILE]";

constexpr const char* HelpText =
    "Usage: ruzoruda [OPTION]... [FILE]\n"
    "\n"
    "A full-screen editor for BBS text screens: 24 rows of 79 columns of\n"
    "code-page-437 characters in PC colours, saved as ANSI (.ANS), AVATAR (.AVT)\n"
    "or plain text (.ASC). With FILE, the editor starts with FILE loaded, as\n"
    "Alt-L loads a typed name. Alt-H inside the editor lists the commands.\n"
    "\n"
    "  --charset=cp437|utf8  what the terminal is sent: the raw CP437 bytes, or\n"
    "                        their UTF-8 glyphs (sets RUZORUDA_CHARSET); the same\n"
    "                        as --terminal-charset\n"
    "  --file-charset=cp437|utf8\n"
    "                        how screen files are read: CP437 bytes, or UTF-8\n"
    "                        (default: UTF-8 for a file without a SAUCE record\n"
    "                        that is UTF-8 with characters outside ASCII)\n"
    "  --size=COLSxROWS      a new page of 79 or 80 columns and 24 to 9999 rows\n"
    "  --no-mouse            leaves the mouse to the terminal's own selection\n"
    "                        (sets RUZORUDA_MOUSE=off); while the mouse draws,\n"
    "                        Shift with it still selects in most terminals\n"
    "  -h, --help            shows this text\n"
    "  -V, --version         shows the version\n"
    "\n"
    "Exit status: 0 done, 1 no terminal to run in, 2 wrong usage.\n"
    "See ruzoruda(1) for the keys, the files and the environment.\n";

// Wrong usage: what was wrong and the usage, on one line.
int Usage(const char* problem, const char* what) {
    std::fprintf(stderr, "ruzoruda: %s%s%s (%s)\n", problem, what ? " " : "", what ? what : "", UsageLine);
    return 2;
}

int PrintAndFinish(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "ruzoruda: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// The exit banner without its indent, in UTF-8.
std::string VersionText() {
    std::string_view banner = ExitBanner;
    banner.remove_prefix(std::min(banner.find_first_not_of(' '), banner.size()));
    std::string text;
    for (char c : banner) text += Cp437Glyph(static_cast<uint8_t>(c));
    return text + "\n";
}

int Main(int argc, char** argv) {
    enum { CharsetOption = 256, FileCharsetOption, SizeOption, NoMouseOption };
    static const option Options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"charset", required_argument, nullptr, CharsetOption},
        {"terminal-charset", required_argument, nullptr, CharsetOption},
        {"file-charset", required_argument, nullptr, FileCharsetOption},
        {"size", required_argument, nullptr, SizeOption},
        {"no-mouse", no_argument, nullptr, NoMouseOption},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // the messages are ours, one line and the usage
    const char* charset = nullptr;
    bool no_mouse = false;
    for (;;) {
        int previous = optind;
        int option = getopt_long(argc, argv, ":hV", Options, nullptr);
        if (option == -1) break;
        switch (option) {
            case 'h': return PrintAndFinish(HelpText);
            case 'V': return PrintAndFinish(VersionText());
            case CharsetOption:
                if (std::strcmp(optarg, "cp437") != 0 && std::strcmp(optarg, "utf8") != 0)
                    return Usage("--charset must be cp437 or utf8, not", optarg);
                charset = optarg;
                break;
            case SizeOption:
                if (!ParsePageSize(optarg, StartupPageColumns, StartupPageRows))
                    return Usage("--size must be COLSxROWS, 79 or 80 columns and 24 to 9999 rows, not", optarg);
                break;
            case FileCharsetOption:
                if (std::strcmp(optarg, "cp437") == 0)
                    ScreenFileCharset = FileCharset::Cp437;
                else if (std::strcmp(optarg, "utf8") == 0)
                    ScreenFileCharset = FileCharset::Utf8;
                else
                    return Usage("--file-charset must be cp437 or utf8, not", optarg);
                break;
            case NoMouseOption: no_mouse = true; break;
            case ':': return Usage("a value is missing after", argv[optind - 1]);
            default:
                // A long option is named by its word, a short one by its letter
                // (the word may hold several).
                if (std::strncmp(argv[previous], "--", 2) == 0) return Usage("unknown option", argv[previous]);
                char letter[3] = {'-', static_cast<char>(optopt), '\0'};
                return Usage("unknown option", letter);
        }
    }
    if (argc - optind > 1) return Usage("only one FILE, not", argv[optind + 1]);
    if (optind < argc) {
        if (argv[optind][0] == '\0') return Usage("FILE is an empty name", nullptr);
        StartupFileName = argv[optind];
    }
    if (charset) setenv("RUZORUDA_CHARSET", charset, 1);
    if (no_mouse) setenv("RUZORUDA_MOUSE", "off", 1);
    // A save cut short here before (a kill, a crash) is put right, or
    // reported, before anything else is done in the directory.
    for (const std::string& note : RecoverCutShortSaves(".")) std::fprintf(stderr, "ruzoruda: %s\n", note.c_str());
    return RunInTerminal({RuzorudaMain, RescueBeforeExit, RescueAfterFault});
}

}  // namespace
}  // namespace ruzoruda

int main(int argc, char** argv) { return ruzoruda::Main(argc, argv); }
