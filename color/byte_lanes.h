// The three low bytes of a word widened to the 16-bit lanes of a 64-bit
// word: byte 0 in bits 0..7, byte 1 in bits 16..23, byte 2 in bits 32..39.
// Sums of up to 256 such words never carry from one lane into the next.
#pragma once

#include <cstdint>

inline std::uint64_t widen_bytes(std::uint32_t v) {
    return (v & 0xFFu) | (static_cast<std::uint64_t>(v & 0xFF00u) << 8) |
           (static_cast<std::uint64_t>(v & 0xFF0000u) << 16);
}
