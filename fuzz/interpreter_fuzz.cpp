// Arbitrary bytes through the interpreter: the cursor and the window must
// stay on the screen after every byte, and feeding the bytes one at a time
// must draw what feeding them as one block draws, and as two blocks cut
// where the first byte says. Its top bit plays them as a file whose line
// ends are still to be settled (LineEndsOpen): both paths must settle them
// alike.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_machine.h"

using namespace ruzoruda;

namespace {

struct Snapshot {
    Cell Cells[ScreenHeight][ScreenWidth];
    int X, Y;
    uint8_t Attr;
    InterpreterState State;
    bool Reverse;
    bool Returns, Open;
};

Snapshot Take() {
    Snapshot s;
    std::memcpy(s.Cells, ScreenCells, sizeof s.Cells);
    s.X = HardwareCursorX;
    s.Y = HardwareCursorY;
    s.Attr = ConsoleAttr;
    s.State = Interpreter.State;
    s.Reverse = Interpreter.ReverseVideo;
    s.Returns = LineFeedReturns;
    s.Open = LineEndsOpen;
    return s;
}

bool Same(const Snapshot& a, const Snapshot& b) {
    return std::memcmp(a.Cells, b.Cells, sizeof a.Cells) == 0 && a.X == b.X && a.Y == b.Y && a.Attr == b.Attr &&
           a.State == b.State && a.Reverse == b.Reverse && a.Returns == b.Returns && a.Open == b.Open;
}

bool PlayedAsAFile = false;

void Start() {
    StartFuzzMachine();
    LineFeedReturns = false;
    LineEndsOpen = PlayedAsAFile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlayedAsAFile = size > 0 && (data[0] & 0x80) != 0;
    Start();
    for (size_t i = 0; i < size; ++i) {
        InterpretByte(data[i]);
        if (!ConsoleInvariantsHold()) std::abort();
    }
    static Snapshot one_by_one;
    one_by_one = Take();

    Start();
    InterpretBytes(data, size);
    if (!ConsoleInvariantsHold()) std::abort();
    static Snapshot at_once;
    at_once = Take();
    if (!Same(one_by_one, at_once)) std::abort();

    if (size > 0) {
        size_t cut = data[0] % size;
        Start();
        InterpretBytes(data, cut);
        InterpretBytes(data + cut, size - cut);
        static Snapshot in_two;
        in_two = Take();
        if (!Same(one_by_one, in_two)) std::abort();
    }
    LineFeedReturns = LineEndsOpen = false;
    return 0;
}
