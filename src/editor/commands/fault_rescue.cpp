// The rescue after a real fault (a crash: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// abort()), called from the signal handler. Nothing here may allocate, take
// a lock or call anything but async-signal-safe system calls: the fault may
// have struck anywhere, inside malloc or stdio included. So the page is
// written by a small writer of its own, every cell with its colour, through
// a fixed buffer into a file named with open(O_EXCL); the page's planes are
// read only within their own size, so a damaged page is read within bounds.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "editor/canvas.h"
#include "editor/commands/load.h"
#include "editor/commands/rescue.h"
#include "screenfiles/color_codes.h"

namespace ruzoruda {

namespace {

// Bytes on their way to the rescue file, through a fixed buffer.
struct SafeWriter {
    int Fd = -1;
    char Bytes[16384];
    size_t Length = 0;
    bool Failed = false;
};
SafeWriter Out;

void Flush(SafeWriter& out) {
    for (size_t done = 0; done < out.Length && !out.Failed;) {
        ssize_t n = write(out.Fd, out.Bytes + done, out.Length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) out.Failed = true;
        if (n > 0) done += static_cast<size_t>(n);
    }
    out.Length = 0;
}

void Put(SafeWriter& out, char byte) {
    if (out.Length == sizeof out.Bytes) Flush(out);
    out.Bytes[out.Length++] = byte;
}

void Put(SafeWriter& out, const char* bytes) {
    while (*bytes) Put(out, *bytes++);
}

void Say(const char* a, const char* b = "", const char* c = "") {
    for (const char* part : {a, b, c}) {
        size_t n = 0;
        while (part[n]) ++n;
        ssize_t ignored = write(STDERR_FILENO, part, n);
        (void)ignored;
    }
}

// The page as ANSI: reset, then each row's cells with a full colour code
// where the colour changes, rows ended by CR LF. A page whose size does
// not agree with its planes (damaged by the fault) is written as far as
// the planes reach.
void WritePage(SafeWriter& out, const Page& page) {
    Put(out, "\x1b[0m");
    int last = -1;
    const size_t cells =
        page.Chars.Cells.size() < page.Colors.Cells.size() ? page.Chars.Cells.size() : page.Colors.Cells.size();
    for (int row = 0; row < page.Rows; ++row) {
        for (int column = 0; column < page.Columns; ++column) {
            size_t at = static_cast<size_t>(row) * static_cast<size_t>(page.Chars.Stride) + static_cast<size_t>(column);
            if (page.Chars.Stride != page.Colors.Stride || column >= page.Chars.Stride || at >= cells) return;
            uint8_t attr = page.Colors.Cells.data()[at];
            if (attr != last) {
                Put(out, "\x1b[0;");
                if (attr & 0x08) Put(out, "1;");
                if (attr & 0x80) Put(out, "5;");
                Put(out, '3');
                Put(out, ForegroundDigit(attr));
                Put(out, ";4");
                Put(out, BackgroundDigit(attr));
                Put(out, 'm');
                last = attr;
            }
            Put(out, static_cast<char>(page.Chars.Cells.data()[at]));
        }
        if (row + 1 < page.Rows) Put(out, "\r\n");
    }
    Put(out, "\x1b[0m");
}

// RUZORUDA.RESCUE.ANS, RUZORUDA.RESCUE.1.ANS, ... under prefix ("" for the
// working directory): the first that does not exist, created; -1 when none.
int CreateRescue(const char* prefix, char* name, size_t size) {
    for (unsigned n = 0; n < 100; ++n) {
        size_t length = 0;
        auto add = [&](const char* part) {
            while (*part && length + 1 < size) name[length++] = *part++;
        };
        add(prefix);
        add("RUZORUDA.RESCUE.");
        if (n > 0) {
            char number[4] = {0, 0, 0, 0};
            int at = 0;
            if (n >= 10) number[at++] = static_cast<char>('0' + n / 10);
            number[at] = static_cast<char>('0' + n % 10);
            add(number);
            add(".");
        }
        add("ANS");
        name[length] = '\0';
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

void RescueAfterFault(int) {
    if (!ScreenChanged) return;
    const Page* replaced = PageBeingReplaced();
    const Page& page = replaced ? *replaced : Canvas;
    char name[64];
    for (const char* prefix : {"", "/tmp/"}) {
        Out.Fd = CreateRescue(prefix, name, sizeof name);
        if (Out.Fd < 0) continue;
        Out.Length = 0;
        Out.Failed = false;
        WritePage(Out, page);
        Flush(Out);
        bool written = !Out.Failed && (fsync(Out.Fd) == 0 || errno == EINVAL);
        close(Out.Fd);
        if (written) {
            Say("ruzoruda: the unsaved screen was rescued to ", name, "\n");
            return;
        }
        unlink(name);
    }
    Say("ruzoruda: the unsaved screen could not be rescued (no place would take it)\n");
}

}  // namespace ruzoruda
