// The one-pass floor (floor_player.h) as a whole program: read the file in
// 32 KB buffers, as the converter reads it, play each through FloorPlay into
// an 80 x 25 screen, exit. It is the yardstick for ruzoruda-convert as a
// whole process (bench/process_bench.cpp), so, like the libvterm player, it
// does nothing else: no output, no C++ library, the C calls only. The floor
// starts afresh on each buffer (its state lives in locals); the work per
// byte is the same.
#include <fcntl.h>
#include <unistd.h>

#include "floor_player.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    static ruzoruda::Cell cells[ruzoruda::ScreenHeight][ruzoruda::ScreenWidth];
    static uint8_t buffer[32 * 1024];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        ruzoruda::bench::FloorPlay(buffer, static_cast<size_t>(n), cells);
        asm volatile("" : : "r"(cells) : "memory");
    }
    close(fd);
    // The cells are never read: this keeps the compiler from leaving out
    // the drawing, as benchmark::DoNotOptimize does in process.
    asm volatile("" : : "r"(cells) : "memory");
    return n < 0 ? 1 : 0;
}
