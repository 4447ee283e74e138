// The keyboard buffer between the host, which decodes what the user typed,
// and GetKey, which hands out PC key codes: a character code, or 0 followed
// by a scan code for an extended key.
//
// A key that came from a paste carries the number of its paste (1, 2, ...;
// 0 for a key typed by hand), so that a prompt or dialog can take what it
// needs of a paste and drop the rest.
#pragma once

#include <cstdint>

#include "platform/pc_keys.h"

namespace ruzoruda {

void PushKey(uint8_t code, uint32_t paste = 0);
void PushExtendedKey(uint8_t scan_code, uint32_t paste = 0);
bool KeyBufferEmpty();
uint8_t PopKey();  // only when not empty
void ClearKeyBuffer();

// Codes queued so far, and of those the ones taken or dropped: the mouse
// driver's reports keep their place among the keys by them.
uint64_t KeyCodesQueued();
uint64_t KeyCodesGone();

// How many more key codes the buffer takes; the host reads no more from
// the terminal while the buffer lacks room for what one read may bring.
unsigned KeyBufferRoom();

// Whether the key PopKey last gave came from a paste, and from which (0:
// typed by hand).
bool LastKeyPasted();
uint32_t LastKeyPaste();

// Drops every pasted key still queued, and the keys of those pastes that
// have yet to arrive; keys typed by hand stay, in their order.
void DiscardPastedKeys();

// Drops the keys of the paste the last key came from that are still queued
// or yet to arrive; later pastes and typed keys stay.
void DiscardRestOfPaste();

// Drops every key queued and every key the host has received but not yet
// delivered (the terminal's input queue too): nothing typed or pasted ahead
// may reach the program that is about to be given the terminal.
void DiscardWaitingKeys();

// GetKey, but keys from a paste are dropped (and the rest of their paste
// with them): the answer to a question is always typed by hand.
uint8_t GetTypedKey();

// Waits for a key and reads all of it: after the 0 of an extended key its
// scan code too, so that none is left behind to be typed.
PcKey ReadWholeKey();
// ReadWholeKey of a key typed by hand, as GetTypedKey reads one.
PcKey ReadWholeTypedKey();

}  // namespace ruzoruda
