// ruzoruda: the editor. Options are read here; everything else happens in
// the terminal (RunInTerminal).
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/commands/load.h"
#include "editor/commands/rescue.h"
#include "editor/commands/size.h"
#include "editor/edit_loop.h"
#include "file_charset_option.h"
#include "platform/dos.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_host.h"
#include "screenfiles/paced_play.h"
#include "screenfiles/play_file.h"
#include "version_text.h"

namespace ruzoruda {
namespace {

// Usage() sets this in parentheses at the end of its message and adds the newline, so the text
// must stay on one line without one.
constexpr const char* UsageLine =
    "usage: ruzoruda [--help] [--version] [--charset=cp437|utf8] [--file-charset=cp437|utf8] [--size=COLSxROWS] "
    "[--no-mouse] [FILE | --play FILE... [--baud N]]";

// The limits are typed out here and again in the messages in Main, while BaudValue compares with
// SlowestBaud and FastestBaud: a changed limit has to be changed in each place.
constexpr const char* HelpText =
    "Usage: ruzoruda [OPTION]... [FILE]\n"
    "  or:  ruzoruda --play [--baud N] FILE...\n"
    "\n"
    "A full-screen editor for BBS text screens: pages of code-page-437 characters\n"
    "in PC colours (24 rows of 79 columns, or as tall as the art, up to 9999 rows\n"
    "of 80), saved as ANSI (.ANS), AVATAR (.AVT) or plain text (.ASC). With\n"
    "FILE, the editor starts with FILE loaded, as Alt-L loads a typed name.\n"
    "Alt-H inside the editor lists the commands.\n"
    "\n"
    "  --charset=cp437|utf8  what the terminal is sent: the raw CP437 bytes, or\n"
    "                        their UTF-8 glyphs (sets RUZORUDA_CHARSET); the same\n"
    "                        as --terminal-charset\n"
    "  --file-charset=cp437|utf8\n"
    "                        how screen files are read: CP437 bytes, or UTF-8\n"
    "                        (default: UTF-8 for a file without a SAUCE record\n"
    "                        that is UTF-8 with characters outside ASCII)\n"
    "  --size=COLSxROWS      a new page of 79 or 80 columns and 24 to 9999 rows\n"
    "  --play                plays each FILE as a board sends it to a caller,\n"
    "                        music and bells included; any key stops it, and at\n"
    "                        the end a key returns to the shell\n"
    "  --baud=N              with --play: at N bits per second, 300 to 115200\n"
    "                        (10 bits a byte); without it, at once\n"
    "  --no-mouse            leaves the mouse to the terminal's own selection\n"
    "                        (sets RUZORUDA_MOUSE=off); while the mouse draws,\n"
    "                        Shift with it still selects in most terminals\n"
    "  -h, --help            shows this text\n"
    "  -V, --version         shows the version\n"
    "\n"
    "Exit status: 0 done, 1 no terminal to run in (or a file to play could not\n"
    "be read), 2 wrong usage.\n"
    "See ruzoruda(1) for the keys, the files and the environment.\n";

// Wrong usage: what was wrong and the usage, on one line.
int Usage(const char* problem, const char* what) {
    // A null what leaves out both the word and the space before it, so the text reads "ruzoruda:
    // --baud goes with --play (usage: ...)".
    std::fprintf(stderr, "ruzoruda: %s%s%s (%s)\n", problem, what ? " " : "", what ? what : "", UsageLine);
    return 2;
}

// Prints text and gives the exit status for it.
int PrintAndFinish(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    // stdout is buffered, so a full disk or a closed pipe may show only at the flush; ferror
    // catches a write that failed before it. Without both checks a lost output would still exit
    // with 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "ruzoruda: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// A --baud value: a whole number from SlowestBaud to FastestBaud, else 0.
int BaudValue(const char* text) {
    // Built digit by digit: "2400" goes 2, 24, 240, 2400. Signs, spaces and suffixes give 0, while
    // leading zeros pass, so "00300" is 300.
    long value = 0;
    if (!*text) return 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        value = value * 10 + (*c - '0');
        // Checked after each digit, so that value is at most FastestBaud before the next
        // multiplication and a long run of digits cannot overflow it.
        if (value > FastestBaud) return 0;
    }
    return value >= SlowestBaud ? static_cast<int>(value) : 0;
}

// Each file to play can be opened for reading, before the terminal is taken.
int CheckFilesToPlay() {
    for (const std::string& name : FilesToPlay) {
        // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
        int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        // A directory opens for reading without an error, so it takes fstat to turn it down.
        bool ok = fd >= 0 && fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
        // Taken before close(), which may overwrite errno. A directory has set no errno, so its
        // error is given by hand.
        int error = fd < 0 ? errno : EISDIR;
        if (fd >= 0) close(fd);
        if (!ok) {
            std::fprintf(stderr, "ruzoruda: %s: %s\n", name.c_str(), std::strerror(error));
            // The first file that fails ends the check; the names after it are not tried.
            return 1;
        }
    }
    return 0;
}

// Works in two stages: the loop checks each option and mostly just notes it, then the combinations
// are checked and either the player or the editor is started. Wrong usage returns 2 before
// RunInTerminal is called. The return value is the exit status of the process.
int Main(int argc, char** argv) {
    // Starting at 256 keeps these values apart from the characters getopt_long also returns: 'h',
    // 'V', ':' and '?'.
    enum { CharsetOption = 256, FileCharsetOption, SizeOption, PlayOption, BaudOption, NoMouseOption };
    // Two names with the same value are one option, as charset and terminal-charset are.
    // getopt_long finds the end of the table by the entry of nulls.
    static const option Options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"charset", required_argument, nullptr, CharsetOption},
        {"terminal-charset", required_argument, nullptr, CharsetOption},
        {"file-charset", required_argument, nullptr, FileCharsetOption},
        {"size", required_argument, nullptr, SizeOption},
        {"play", no_argument, nullptr, PlayOption},
        {"baud", required_argument, nullptr, BaudOption},
        {"no-mouse", no_argument, nullptr, NoMouseOption},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // the messages are ours, one line and the usage
    const char* charset = nullptr;
    bool play = false;
    int baud = 0;
    bool no_mouse = false;
    for (;;) {
        int previous = optind;
        // The leading ':' in the short options makes a missing value come back as ':' instead of
        // '?', which gives it a message of its own. After -1, optind is the index of the first
        // FILE.
        int option = getopt_long(argc, argv, ":hV", Options, nullptr);
        if (option == -1) break;
        switch (option) {
            // Help and version end the run where they are met: a wrong option before them is
            // reported, one after them is never looked at.
            case 'h': return PrintAndFinish(HelpText);
            case 'V': return PrintAndFinish(VersionLines("ruzoruda"));
            case CharsetOption:
                if (std::strcmp(optarg, "cp437") != 0 && std::strcmp(optarg, "utf8") != 0)
                    return Usage("--charset must be cp437 or utf8, not", optarg);
                // Points into argv, which lasts for the whole run. The environment is changed only
                // after the remaining usage checks, and the last --charset given wins.
                charset = optarg;
                break;
            case SizeOption:
                if (!ParsePageSize(optarg, StartupPageColumns, StartupPageRows))
                    return Usage("--size must be COLSxROWS, 79 or 80 columns and 24 to 9999 rows, not", optarg);
                break;
            case FileCharsetOption:
                // Unlike --charset this takes effect at once, in ScreenFileCharset, and so holds
                // for playing and editing alike.
                if (!SetFileCharsetOption(optarg)) return Usage("--file-charset must be cp437 or utf8, not", optarg);
                break;
            case PlayOption: play = true; break;
            case BaudOption:
                baud = BaudValue(optarg);
                // 0 can mean a bad value here because it is no valid speed; below, the same 0
                // means that --baud was not given.
                if (baud == 0) return Usage("--baud must be a number from 300 to 115200, not", optarg);
                break;
            case NoMouseOption: no_mouse = true; break;
            // optind is already past the option that lacks its value, so with "--play --baud" the
            // message names --baud.
            case ':': return Usage("a value is missing after", argv[optind - 1]);
            default:
                // A long option is named by its word, a short one by its letter
                // (the word may hold several).
                if (std::strncmp(argv[previous], "--", 2) == 0) return Usage("unknown option", argv[previous]);
                char letter[3] = {'-', static_cast<char>(optopt), '\0'};
                return Usage("unknown option", letter);
        }
    }
    // Checked after the loop, so that --baud may stand before or after --play.
    if (baud && !play) return Usage("--baud goes with --play", nullptr);
    if (play) {
        if (optind == argc) return Usage("--play needs a FILE", nullptr);
        for (int i = optind; i < argc; ++i) {
            if (argv[i][0] == '\0') return Usage("FILE is an empty name", nullptr);
            FilesToPlay.emplace_back(argv[i]);
        }
        // Stays 0 without --baud, which plays the files at once.
        PlayBaud = baud;
        // Has to follow the loop above, since it goes through FilesToPlay.
        if (int code = CheckFilesToPlay()) return code;
        // The last argument, 1, lets the option replace a value already in the environment.
        if (charset) setenv("RUZORUDA_CHARSET", charset, 1);
        // No rescue function is passed, unlike in the editor's start below: playing has no edited
        // page to save.
        int code = RunInTerminal({PlayFilesMain, nullptr});
        // Printed once RunInTerminal has returned, so the message goes to the shell's screen and
        // not into the played one.
        if (!PlayProblem.empty()) std::fprintf(stderr, "ruzoruda: %s\n", PlayProblem.c_str());
        return code;
    }
    // Names the second FILE, the first one too many.
    if (argc - optind > 1) return Usage("only one FILE, not", argv[optind + 1]);
    if (optind < argc) {
        if (argv[optind][0] == '\0') return Usage("FILE is an empty name", nullptr);
        // Set only when a FILE was given; otherwise StartupFileName keeps the value it had.
        StartupFileName = argv[optind];
    }
    if (charset) setenv("RUZORUDA_CHARSET", charset, 1);
    if (no_mouse) setenv("RUZORUDA_MOUSE", "off", 1);
    // A save cut short here before (a kill, a crash) is put right, or
    // reported, before anything else is done in the directory.
    for (const std::string& note : RecoverCutShortSaves(".")) std::fprintf(stderr, "ruzoruda: %s\n", note.c_str());
    // Reached only for editing, as the --play branch has returned by now.
    return RunInTerminal({RuzorudaMain, RescueBeforeExit, RescueAfterFault});
}

}  // namespace
}  // namespace ruzoruda

// Main sits in an unnamed namespace inside ruzoruda, and can still be named through ruzoruda::
// within this source file.
int main(int argc, char** argv) { return ruzoruda::Main(argc, argv); }
