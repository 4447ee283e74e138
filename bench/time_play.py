#!/usr/bin/env python3
# Times `ruzoruda --play FILE --baud BAUD` in a pseudo-terminal, by hand:
# from the start of the program to its last byte of output (the picture
# whole), against the line's time, size x 10 / BAUD. Then a key ends it.
# Usage: bench/time_play.py build/ruzoruda SCREEN.ANS 9600
import fcntl, os, pty, select, struct, sys, termios, time

binary, path, baud = sys.argv[1], sys.argv[2], sys.argv[3]
size = os.path.getsize(path)
pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.environ["COLORTERM"] = "truecolor"
    os.execv(binary, [binary, "--play", path, "--baud", baud])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
start = last = time.time()
while select.select([fd], [], [], 0.5)[0]:
    try:
        data = os.read(fd, 65536)
    except OSError:
        break
    if not data:
        break
    last = time.time()
expected = size * 10 / int(baud)
print(f"{path}: {size} bytes at {baud} bit/s: {last - start:.3f} s, "
      f"expected {expected:.3f} s ({100 * (last - start - expected) / expected:+.1f}%)")
os.write(fd, b"q")
os.waitpid(pid, 0)
