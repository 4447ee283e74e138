// Mirror images of CP437 characters, and the block flips built on them: a
// box flipped left-right is still a box, its corners and joints turned.
#pragma once

#include <cstdint>

#include "editor/blocks.h"

namespace ruzoruda {

// The character seen in a mirror stood beside it (┌ becomes ┐) or below it
// (┌ becomes └); a character without a mirror image is itself. Each is its
// own inverse.
uint8_t MirrorLeftRight(uint8_t ch);
uint8_t MirrorTopBottom(uint8_t ch);

// The cells of a rectangle of the page turned over in place, characters
// mirrored, page and screen together.
void FlipBlockLeftRight(const PageRect& rect);
void FlipBlockTopBottom(const PageRect& rect);

}  // namespace ruzoruda
