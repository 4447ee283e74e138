#include "platform/keyboard.h"

#include "platform/console.h"

namespace ruzoruda {

namespace {

struct QueuedKey {
    uint8_t Code;
    uint32_t Paste;
};

// A ring big enough for several reads from the terminal; when it is full
// further keys are dropped, as a PC's type-ahead buffer drops them (the
// terminal host stops reading before that happens, see KeyBufferRoom).
constexpr unsigned BufferSize = 32768;
QueuedKey Buffer[BufferSize];
unsigned Head = 0, Tail = 0;
uint32_t LatestPaste = 0;     // the highest paste number queued so far
uint32_t DroppedThrough = 0;  // keys of pastes up to this number are dropped
bool LastPasted = false;
uint64_t QueuedEver = 0;  // codes queued since the buffer was last cleared

unsigned Used() { return (Tail - Head) % BufferSize; }

void Queue(uint8_t code, uint32_t paste) {
    ++QueuedEver;
    Buffer[Tail] = {code, paste};
    Tail = (Tail + 1) % BufferSize;
}

}  // namespace

void PushKey(uint8_t code, uint32_t paste) {
    if (paste != 0) {
        if (paste <= DroppedThrough) return;
        if (paste > LatestPaste) LatestPaste = paste;
    }
    if (Used() == BufferSize - 1) return;
    Queue(code, paste);
}

void PushExtendedKey(uint8_t scan_code) {
    if (Used() >= BufferSize - 2) return;
    Queue(0, 0);
    Queue(scan_code, 0);
}

bool KeyBufferEmpty() { return Head == Tail; }

uint8_t PopKey() {
    QueuedKey key = Buffer[Head];
    Head = (Head + 1) % BufferSize;
    LastPasted = key.Paste != 0;
    return key.Code;
}

uint64_t KeyCodesQueued() { return QueuedEver; }
uint64_t KeyCodesGone() { return QueuedEver - Used(); }

void ClearKeyBuffer() {
    Head = Tail = 0;
    QueuedEver = 0;
    LatestPaste = DroppedThrough = 0;
    LastPasted = false;
}

unsigned KeyBufferRoom() { return BufferSize - 1 - Used(); }

bool LastKeyPasted() { return LastPasted; }

void DiscardPastedKeys() {
    DroppedThrough = LatestPaste;
    unsigned kept = Head;
    for (unsigned at = Head; at != Tail; at = (at + 1) % BufferSize) {
        if (Buffer[at].Paste != 0) continue;
        Buffer[kept] = Buffer[at];
        kept = (kept + 1) % BufferSize;
    }
    Tail = kept;
}

uint8_t GetTypedKey() {
    for (;;) {
        uint8_t key = GetKey();
        if (!LastKeyPasted()) return key;
        DiscardPastedKeys();
    }
}

namespace {
PcKey CompletedKey(uint8_t first) {
    if (first != 0) return {first, false};
    return {GetKey(), true};
}
}  // namespace

PcKey ReadWholeKey() { return CompletedKey(GetKey()); }

PcKey ReadWholeTypedKey() { return CompletedKey(GetTypedKey()); }

}  // namespace ruzoruda
