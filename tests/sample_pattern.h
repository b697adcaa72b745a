// The pattern of the end-to-end sample pictures, whatever their pixels:
// blocks of 3 by 2 pixels, each of one palette entry, a diagonal line, and
// bits of noise for each pixel.
#pragma once

#include <cstdint>

inline std::uint32_t mix(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

struct pattern_cell {
    bool on_line;        // the diagonal line
    std::uint32_t block;  // the block's bits: its palette entry
    std::uint32_t noise;  // the pixel's own bits
};

inline pattern_cell pattern_at(int x, int y, std::uint32_t seed) {
    return {(x + 2 * y) % 7 == 0,
            mix(static_cast<std::uint32_t>(x / 3) * 73856093U ^
                static_cast<std::uint32_t>(y / 2) * 19349663U ^ seed),
            mix(static_cast<std::uint32_t>(x) * 83492791U ^
                static_cast<std::uint32_t>(y) * 2654435761U ^ seed)};
}
