// A colour 0x00RRGGBB to PIXEL_YC, inline for the hq kernels' output cells.
// Each of y, cb and cr is a sum of one term per channel, each term shifted
// on its own. The terms of one channel value are packed in the 16-bit
// lanes of a cell word (y, cb, cr, as frame/yc_store.h holds a cell), each
// lane biased so that the three biases sum to 0x8000 and no sum carries
// between lanes; flipping bit 15 of each lane then leaves the sum's two's
// complement, the cell itself. The tables of the terms without their
// biases are built from the formulas at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "frame/sse2.h"

namespace rgb32_terms {

// Arithmetic shift right, rounding towards minus infinity also for
// negatives (as C++20 defines >> on signed values).
constexpr std::int32_t shr(std::int32_t v, int k) { return v >> k; }

// Every term lies within +-0x2000, so each biased lane stays in 0..0xFFFF.
constexpr std::int32_t RED_BIAS = 0x4000, GREEN_BIAS = 0x2000, BLUE_BIAS = 0x2000;
static_assert(RED_BIAS + GREEN_BIAS + BLUE_BIAS == 0x8000);

constexpr std::uint64_t pack(std::int32_t y, std::int32_t cb, std::int32_t cr, std::int32_t bias) {
    if (y < -0x2000 || y >= 0x2000 || cb < -0x2000 || cb >= 0x2000 || cr < -0x2000 || cr >= 0x2000)
        throw "a term outside the lane's range";  // stops compilation
    return static_cast<std::uint64_t>(y + bias) | static_cast<std::uint64_t>(cb + bias) << 16 |
           static_cast<std::uint64_t>(cr + bias) << 32;
}

// The offsets 4, 2, 4 are added to every channel, so that black gives y 45.
constexpr std::uint64_t red(std::int32_t r) {
    r += 4;
    return pack(shr(4918 * r + 354, 10), shr(240 - 2775 * r, 10), shr(8224 * r + 256, 10), RED_BIAS);
}
constexpr std::uint64_t green(std::int32_t g) {
    g += 2;
    return pack(shr(9655 * g + 585, 10), shr(515 - 5449 * g, 10), shr(110 - 6887 * g, 10),
                GREEN_BIAS);
}
constexpr std::uint64_t blue(std::int32_t b) {
    b += 4;
    return pack(shr(1875 * b + 523, 10), shr(8224 * b + 256, 10), shr(646 - 1337 * b, 10),
                BLUE_BIAS);
}

// The same terms without the biases: y, cb and cr as 16-bit two's
// complement in a word's low three lanes, 0 on top. Sums of them added
// lane by lane, each lane modulo 2^16, are the cell: the biased words'
// lanes sum without a carry to the lane's two's complement plus 0x8000,
// which the flip of bit 15 takes away.
template <std::uint64_t (*Terms)(std::int32_t), std::int32_t BIAS>
constexpr std::array<std::uint64_t, 256> lane_table() {
    std::array<std::uint64_t, 256> t{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 3; ++k)
            t[v] |= static_cast<std::uint64_t>(((Terms(v) >> 16 * k & 0xFFFF) - BIAS) & 0xFFFF) << 16 * k;
    return t;
}

inline constexpr std::array<std::uint64_t, 256> RED_LANES = lane_table<red, RED_BIAS>();
inline constexpr std::array<std::uint64_t, 256> GREEN_LANES = lane_table<green, GREEN_BIAS>();
inline constexpr std::array<std::uint64_t, 256> BLUE_LANES = lane_table<blue, BLUE_BIAS>();

}  // namespace rgb32_terms

// The cell of a colour in lanes in a vector's low three 16-bit words
// (blue, green, red), each 0..255, the cell in its low eight bytes and 0
// above: the
// three channels' term lanes added lane by lane. Each lane indexes its
// table as it is, without a mask.
inline __m128i yc_cell_of_lane_vector(__m128i lanes) {
    using namespace rgb32_terms;
    auto term = [](const std::array<std::uint64_t, 256>& table, int lane) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table[lane]));
    };
    return _mm_add_epi16(_mm_add_epi16(term(RED_LANES, _mm_extract_epi16(lanes, 2)),
                                       term(GREEN_LANES, _mm_extract_epi16(lanes, 1))),
                         term(BLUE_LANES, _mm_extract_epi16(lanes, 0)));
}
