#include "platform/keyboard.h"

namespace ruzoruda {

namespace {
// A ring big enough for any paste a user makes between two frames; when it
// is full further keys are dropped, as a PC's type-ahead buffer drops them.
constexpr unsigned BufferSize = 4096;
uint8_t Buffer[BufferSize];
unsigned Head = 0, Tail = 0;

unsigned Used() { return (Tail - Head) % BufferSize; }
}  // namespace

void PushKey(uint8_t code) {
    if (Used() == BufferSize - 1) return;
    Buffer[Tail] = code;
    Tail = (Tail + 1) % BufferSize;
}

void PushExtendedKey(uint8_t scan_code) {
    if (Used() >= BufferSize - 2) return;
    PushKey(0);
    PushKey(scan_code);
}

bool KeyBufferEmpty() { return Head == Tail; }

uint8_t PopKey() {
    uint8_t code = Buffer[Head];
    Head = (Head + 1) % BufferSize;
    return code;
}

void ClearKeyBuffer() { Head = Tail = 0; }

}  // namespace ruzoruda
