// RGB32 to PIXEL_YC for one pixel, inline for the hq kernels' output.
// Each of y, cb and cr is a sum of one term per channel, each term shifted
// on its own; the terms of one channel value are held packed in 16-bit
// lanes (y, cb, cr), biased so that the sum of three never borrows or
// carries, and the tables are built from the formulas at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "host/filter_api.h"

namespace rgb32_terms {

// Arithmetic shift right, rounding towards minus infinity also for negatives.
constexpr std::int32_t shr(std::int32_t v, int k) { return v >= 0 ? v >> k : ~(~v >> k); }

constexpr std::int32_t TERM_BIAS = 4096;

constexpr std::uint64_t pack(std::int32_t y, std::int32_t cb, std::int32_t cr) {
    return static_cast<std::uint64_t>(y + TERM_BIAS) |
           static_cast<std::uint64_t>(cb + TERM_BIAS) << 16 |
           static_cast<std::uint64_t>(cr + TERM_BIAS) << 32;
}

// The offsets 4, 2, 4 are added to every channel, so that black gives y 45.
constexpr std::uint64_t red(std::int32_t r) {
    r += 4;
    return pack(shr(4918 * r + 354, 10), shr(240 - 2775 * r, 10), shr(8224 * r + 256, 10));
}
constexpr std::uint64_t green(std::int32_t g) {
    g += 2;
    return pack(shr(9655 * g + 585, 10), shr(515 - 5449 * g, 10), shr(110 - 6887 * g, 10));
}
constexpr std::uint64_t blue(std::int32_t b) {
    b += 4;
    return pack(shr(1875 * b + 523, 10), shr(8224 * b + 256, 10), shr(646 - 1337 * b, 10));
}

template <std::uint64_t (*Terms)(std::int32_t)>
constexpr std::array<std::uint64_t, 256> table() {
    std::array<std::uint64_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = Terms(v);
    return t;
}

inline constexpr std::array<std::uint64_t, 256> RED = table<red>();
inline constexpr std::array<std::uint64_t, 256> GREEN = table<green>();
inline constexpr std::array<std::uint64_t, 256> BLUE = table<blue>();

constexpr short lane(std::uint64_t sum, int index) {
    return static_cast<short>(static_cast<std::int32_t>((sum >> (16 * index)) & 0xFFFF) -
                              3 * TERM_BIAS);
}

}  // namespace rgb32_terms

// y, cb and cr of an RGB32 pixel 0x00RRGGBB (the top byte is not read).
inline PIXEL_YC rgb32_pixel_to_yc(std::uint32_t p) {
    using namespace rgb32_terms;
    const std::uint64_t sum = RED[(p >> 16) & 0xFF] + GREEN[(p >> 8) & 0xFF] + BLUE[p & 0xFF];
    return {lane(sum, 0), lane(sum, 1), lane(sum, 2)};
}
