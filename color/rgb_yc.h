// 8-bit RGB to PIXEL_YC values by BT.601 full range, as the tool brings
// pictures to the host: luma Y' = 0.299 R + 0.587 G + 0.114 B and the
// colour differences Pb = (B - Y') / 1.772, Pr = (R - Y') / 1.402, scaled
// by 4096 / 255 and rounded to nearest, halves away from zero. Each value
// is a sum of one term per channel in 2^-19 fixed point from tables built
// at compile time, three values in the 32-bit lanes of one vector; 19
// fraction bits round every colour as the formulas in double precision do.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "frame/sse2.h"

namespace rgb_yc {

constexpr int FRACTION_BITS = 19;

// A channel value's terms of y, cb and cr, the fourth lane 0.
struct alignas(16) channel_terms {
    std::int32_t y, cb, cr, zero;
};

constexpr double KR = 0.299, KB = 0.114, KG = 1.0 - KR - KB;
constexpr double PB_SCALE = 2.0 * (1.0 - KB), PR_SCALE = 2.0 * (1.0 - KR);
constexpr double YC_PER_LEVEL = 4096.0 / 255.0;

constexpr std::int32_t fixed(double v) {
    const double scaled = v * YC_PER_LEVEL * static_cast<double>(std::int32_t{1} << FRACTION_BITS);
    return static_cast<std::int32_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

// The terms of one channel's 256 values, its weights in y, cb and cr.
constexpr std::array<channel_terms, 256> terms(double y, double cb, double cr) {
    std::array<channel_terms, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = {fixed(y * v), fixed(cb * v), fixed(cr * v), 0};
    return t;
}

inline constexpr auto RED = terms(KR, -KR / PB_SCALE, (1.0 - KR) / PR_SCALE);
inline constexpr auto GREEN = terms(KG, -KG / PB_SCALE, -KG / PR_SCALE);
inline constexpr auto BLUE = terms(KB, (1.0 - KB) / PB_SCALE, -KB / PR_SCALE);

}  // namespace rgb_yc

// The colour of a pixel word (red in bits 0..7, green 8..15, blue
// 16..23) as PIXEL_YC bits: y, cb and cr in 16-bit fields, as
// frame/yc_store.h holds a cell, the top 16 bits 0. The sum of y's terms
// reaches 2^31 for white, so that its lane is read unsigned; cb and cr
// are rounded on their magnitudes.
inline std::uint64_t yc_bits_of_rgb(std::uint32_t word) {
    using namespace rgb_yc;
    auto load = [](const channel_terms& t) { return _mm_load_si128(reinterpret_cast<const __m128i*>(&t)); };
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(load(RED[word & 0xFF]), load(GREEN[word >> 8 & 0xFF])),
                                      load(BLUE[word >> 16 & 0xFF]));
    const __m128i sign = _mm_and_si128(_mm_srai_epi32(sum, 31), _mm_set_epi32(0, -1, -1, 0));
    const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(sum, sign), sign);
    const __m128i rounded = _mm_srli_epi32(
        _mm_add_epi32(magnitude, _mm_set1_epi32(1 << (FRACTION_BITS - 1))), FRACTION_BITS);
    const __m128i values = _mm_sub_epi32(_mm_xor_si128(rounded, sign), sign);
    std::uint64_t bits;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&bits), _mm_packs_epi32(values, values));
    return bits;
}
