// The rescue after a real fault (a crash: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// abort()), called from the signal handler. Nothing here may allocate, take
// a lock or call anything but async-signal-safe system calls: the fault may
// have struck anywhere, inside malloc or stdio included. So the page is
// written by a small writer of its own, every cell with its colour, into a
// fixed buffer, and given a name with open(O_EXCL); the page arrays are of
// fixed size, so even a damaged page is read within bounds.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "editor/canvas.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/load.h"
#include "screenfiles/rescue.h"

namespace ruzoruda {

namespace {

// The longest colour code is 12 bytes; a cell at most that and its byte.
constexpr size_t FaultBufferSize = 16 + PageRows * (PageColumns * 14 + 2);
char FaultBuffer[FaultBufferSize];

struct SafeText {
    char* Bytes;
    size_t Size, Length;
};

void Put(SafeText& text, char byte) {
    if (text.Length < text.Size) text.Bytes[text.Length++] = byte;
}

void Put(SafeText& text, const char* bytes) {
    while (*bytes) Put(text, *bytes++);
}

void PutNumber(SafeText& text, unsigned n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < 12);
    while (count > 0) Put(text, digits[--count]);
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
// where the colour changes, rows ended by CR LF.
size_t EncodePage(const CanvasPlanes& page) {
    SafeText text{FaultBuffer, sizeof FaultBuffer, 0};
    Put(text, "\x1b[0m");
    int last = -1;
    for (int row = 0; row < PageRows; ++row) {
        for (int column = 0; column < PageColumns; ++column) {
            uint8_t attr = page.Colors[row][column];
            if (attr != last) {
                Put(text, "\x1b[0;");
                if (attr & 0x08) Put(text, "1;");
                if (attr & 0x80) Put(text, "5;");
                Put(text, '3');
                Put(text, ForegroundDigit(attr));
                Put(text, ";4");
                Put(text, BackgroundDigit(attr));
                Put(text, 'm');
                last = attr;
            }
            Put(text, static_cast<char>(page.Chars[row][column]));
        }
        if (row + 1 < PageRows) Put(text, "\r\n");
    }
    Put(text, "\x1b[0m");
    return text.Length;
}

// RUZORUDA.RESCUE.ANS, RUZORUDA.RESCUE.1.ANS, ... under prefix ("" for the
// working directory): the first that does not exist, created; -1 when none.
int CreateRescue(const char* prefix, char* name, size_t size) {
    for (unsigned n = 0; n < 100; ++n) {
        SafeText text{name, size - 1, 0};
        Put(text, prefix);
        Put(text, "RUZORUDA.RESCUE.");
        if (n > 0) {
            PutNumber(text, n);
            Put(text, '.');
        }
        Put(text, "ANS");
        name[text.Length] = '\0';
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteWhole(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return fsync(fd) == 0 || errno == EINVAL;
}

}  // namespace

void RescueAfterFault(int) {
    if (!ScreenChanged) return;
    const CanvasPlanes* replaced = PageBeingReplaced();
    size_t size = EncodePage(replaced ? *replaced : Canvas);
    char name[64];
    for (const char* prefix : {"", "/tmp/"}) {
        int fd = CreateRescue(prefix, name, sizeof name);
        if (fd < 0) continue;
        bool written = WriteWhole(fd, FaultBuffer, size);
        close(fd);
        if (written) {
            Say("ruzoruda: the unsaved screen was rescued to ", name, "\n");
            return;
        }
        unlink(name);
    }
    Say("ruzoruda: the unsaved screen could not be rescued (no place would take it)\n");
}

}  // namespace ruzoruda
