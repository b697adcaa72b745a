// Colours of 8-bit channels to PIXEL_YC, inline for the hq kernels' output
// cells, one at a time from tables or eight at a time in vectors. Each of
// y, cb and cr is a sum of one term per channel, each term shifted on its
// own (the formulas below). The terms are packed in the
// 16-bit lanes of a word (y, cb, cr, as frame/yc_store.h holds a cell),
// each lane biased so that the three biases sum to 0x8000 and no sum
// carries between lanes; flipping bit 15 of each lane then leaves the
// sum's two's complement, the cell itself. The vector form computes every
// term of eight colours at once by one pmulhuw, with multipliers proven
// exact for every channel value at compile time.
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

// One term as pmulhuw forms it from a channel value v placed as
// x = v * PLACE + offset: constant + sign * ((x * multiplier) >> 16).
struct term_fit {
    std::uint16_t multiplier;
    int sign;
    std::int32_t constant;
};

// A channel's three terms (y, cb, cr), their formula and its bias, and
// the offset shared by the three.
struct channel_fit {
    std::uint64_t (*terms)(std::int32_t);
    std::int32_t bias;
    std::uint16_t offset;
    term_fit lanes[3];
};

constexpr int PLACE_SHIFT = 5;  // x = v << PLACE_SHIFT plus the channel's offset

constexpr channel_fit RED_FIT = {red, RED_BIAS, 137, {{9836, 1, -1}, {5550, -1, 0}, {16448, 1, -2}}};
constexpr channel_fit GREEN_FIT = {green, GREEN_BIAS, 73,
                                   {{19310, 1, -2}, {10898, -1, 1}, {13774, -1, 1}}};
constexpr channel_fit BLUE_FIT = {blue, BLUE_BIAS, 137, {{3750, 1, 0}, {16448, 1, -2}, {2674, -1, 0}}};

constexpr std::int32_t fitted_term(const term_fit& t, std::uint32_t x) {
    return t.constant + t.sign * static_cast<std::int32_t>((x * t.multiplier) >> 16);
}

// Every term of every channel value 0..255, without its bias, as the fit
// gives it.
constexpr bool fits_every_value(const channel_fit& c) {
    for (std::int32_t v = 0; v < 256; ++v)
        for (int lane = 0; lane < 3; ++lane) {
            const auto biased = static_cast<std::int32_t>((c.terms(v) >> 16 * lane) & 0xFFFF);
            const std::uint32_t x = (static_cast<std::uint32_t>(v) << PLACE_SHIFT) + c.offset;
            if (biased - c.bias != fitted_term(c.lanes[lane], x)) return false;
        }
    return true;
}
static_assert(fits_every_value(RED_FIT) && fits_every_value(GREEN_FIT) &&
              fits_every_value(BLUE_FIT));
static_assert((255 << PLACE_SHIFT) + 137 <= 0xFFFF, "x stays in an unsigned lane");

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

// The cells of eight colours in three planes of PIXEL_YC values.
struct yc_planes {
    __m128i y, cb, cr;
};

// Eight colours given as planes of 16-bit lanes, each 0..255, to their
// cells: each lane of y, cb and cr the sum of the three channels' terms,
// modulo 2^16 its two's complement.
inline yc_planes yc_planes_of(__m128i red, __m128i green, __m128i blue) {
    using namespace rgb32_terms;
    auto placed = [](__m128i v, const channel_fit& c) {
        return _mm_add_epi16(_mm_slli_epi16(v, PLACE_SHIFT), _mm_set1_epi16(static_cast<short>(c.offset)));
    };
    const __m128i r = placed(red, RED_FIT), g = placed(green, GREEN_FIT), b = placed(blue, BLUE_FIT);
    auto lane = [&](int k) {
        auto term = [k](__m128i sum, __m128i x, const channel_fit& c) {
            const term_fit& t = c.lanes[k];
            const __m128i product = _mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(t.multiplier)));
            return t.sign > 0 ? _mm_add_epi16(sum, product) : _mm_sub_epi16(sum, product);
        };
        const std::int32_t constant =
            RED_FIT.lanes[k].constant + GREEN_FIT.lanes[k].constant + BLUE_FIT.lanes[k].constant;
        return term(term(term(_mm_set1_epi16(static_cast<short>(constant)), r, RED_FIT), g, GREEN_FIT),
                    b, BLUE_FIT);
    };
    return {lane(0), lane(1), lane(2)};
}

// The cell of a colour in lanes in a vector's low three 16-bit words
// (blue, green, red), each 0..255, the cell in its low eight bytes and 0
// above: the three channels' term lanes added lane by lane. Each lane indexes its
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
