// The editor itself, with one difference: a regular file named STALL.ANS
// reads like a device with nothing to give (/proc/kmsg, a stalled network
// file). Every read or pread of it waits until a signal arrives and then
// fails with EINTR, as such a device does. Linked with --wrap=read and
// --wrap=pread, so that the program's own read loops are the ones tried.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/commands/rescue.h"
#include "editor/edit_loop.h"
#include "platform/terminal/terminal_host.h"

extern "C" {
ssize_t __real_read(int fd, void* buffer, size_t size);
ssize_t __real_pread(int fd, void* buffer, size_t size, off_t at);
}

namespace {

bool Stalls(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    const char tail[] = "/STALL.ANS";
    size_t length = static_cast<size_t>(n);
    return length >= sizeof tail - 1 && strcmp(target + length - (sizeof tail - 1), tail) == 0;
}

ssize_t WaitForASignal() {
    pause();
    errno = EINTR;
    return -1;
}

}  // namespace

extern "C" {
ssize_t __wrap_read(int fd, void* buffer, size_t size) {
    return Stalls(fd) ? WaitForASignal() : __real_read(fd, buffer, size);
}
ssize_t __wrap_pread(int fd, void* buffer, size_t size, off_t at) {
    return Stalls(fd) ? WaitForASignal() : __real_pread(fd, buffer, size, at);
}
}

int main() {
    return ruzoruda::RunInTerminal({ruzoruda::RuzorudaMain, ruzoruda::RescueBeforeExit, ruzoruda::RescueAfterFault});
}
