// The PC numbers its eight base colours blue first (1 blue, 4 red), ANSI
// numbers them red first (1 red, 4 blue). The one swap of bits 0 and 2
// turns either order into the other.
#pragma once

#include <cstdint>

namespace ruzoruda {

constexpr uint8_t SwapAnsiPcColor(unsigned colour) {
    constexpr uint8_t Swapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return Swapped[colour & 7];
}

}  // namespace ruzoruda
