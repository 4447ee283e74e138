// The smallest whole program that plays a screen file with libvterm: read
// the file, write it into an 80 x 25 screen, exit. It is what ruzoruda-convert
// is compared with as a whole process (bench/process_bench.cpp), so it does
// nothing else: no output, no C++ library, the C calls only.
#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    VTerm* vt = vterm_new(25, 80);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    // This libvterm crashes on very large single writes: 4 KB at a time.
    static char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) vterm_input_write(vt, buffer, static_cast<size_t>(n));
    close(fd);
    vterm_free(vt);
    return n < 0 ? 1 : 0;
}
