#include <cstdio>
#include <cstring>

#include "platform/terminal_host.h"

int main(int argc, char** argv) {
    // The editor takes no arguments: it always starts on an empty page.
    if (argc > 1) {
        bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fprintf(help ? stdout : stderr, "usage: ruzoruda    (no arguments: load and save screens from inside)\n");
        return help ? 0 : 2;
    }
    return ruzoruda::RunInTerminal();
}
