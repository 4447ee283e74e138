#include "platform/keyboard.h"

#include "platform/console.h"
#include "platform/host.h"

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
uint32_t LastPaste = 0;       // the paste of the key PopKey last gave; 0: typed
uint64_t QueuedEver = 0;      // codes queued since the buffer was last cleared

unsigned Used() { return (Tail - Head) % BufferSize; }

void Queue(uint8_t code, uint32_t paste) {
    ++QueuedEver;
    Buffer[Tail] = {code, paste};
    Tail = (Tail + 1) % BufferSize;
}

// Whether a key of that paste (0: typed) may be queued: not one of a paste
// being dropped. A paste admitted counts as seen, room in the buffer or not.
bool PasteAdmitted(uint32_t paste) {
    if (paste == 0) return true;
    if (paste <= DroppedThrough) return false;
    if (paste > LatestPaste) LatestPaste = paste;
    return true;
}

}  // namespace

void PushKey(uint8_t code, uint32_t paste) {
    if (!PasteAdmitted(paste)) return;
    if (Used() == BufferSize - 1) return;
    Queue(code, paste);
}

void PushExtendedKey(uint8_t scan_code, uint32_t paste) {
    if (!PasteAdmitted(paste)) return;
    if (Used() >= BufferSize - 2) return;
    Queue(0, paste);
    Queue(scan_code, paste);
}

bool KeyBufferEmpty() { return Head == Tail; }

uint8_t PopKey() {
    QueuedKey key = Buffer[Head];
    Head = (Head + 1) % BufferSize;
    LastPaste = key.Paste;
    return key.Code;
}

uint64_t KeyCodesQueued() { return QueuedEver; }
uint64_t KeyCodesGone() { return QueuedEver - Used(); }

void ClearKeyBuffer() {
    Head = Tail = 0;
    QueuedEver = 0;
    LatestPaste = DroppedThrough = 0;
    LastPaste = 0;
}

unsigned KeyBufferRoom() { return BufferSize - 1 - Used(); }

bool LastKeyPasted() { return LastPaste != 0; }

uint32_t LastKeyPaste() { return LastPaste; }

namespace {
// Drops the queued keys of pastes up to `through`, and those still to come.
void DropPastesThrough(uint32_t through) {
    if (through > DroppedThrough) DroppedThrough = through;
    unsigned kept = Head;
    for (unsigned at = Head; at != Tail; at = (at + 1) % BufferSize) {
        if (Buffer[at].Paste != 0 && Buffer[at].Paste <= through) continue;
        Buffer[kept] = Buffer[at];
        kept = (kept + 1) % BufferSize;
    }
    Tail = kept;
}
}  // namespace

void DiscardPastedKeys() { DropPastesThrough(LatestPaste); }

void DiscardRestOfPaste() {
    if (LastPaste != 0) DropPastesThrough(LastPaste);
}

void DiscardWaitingKeys() {
    // The numbers of pastes to drop stay: a paste cut off here must not
    // type its remainder later.
    uint32_t dropped = LatestPaste;
    ClearKeyBuffer();
    DroppedThrough = LatestPaste = dropped;
    if (CurrentHost) CurrentHost->DiscardInput();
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
