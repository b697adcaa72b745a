#include "color/yc_rgb.h"

#include <algorithm>
#include <array>

#include "color/rgb32_terms.h"
#include "frame/sse2.h"

namespace {

using rgb32_terms::shr;

// A channel in 8.12 fixed point, clamped to 0..0xFFFFF (255.99) and cut to
// its top `bits` bits, is the unclamped value shifted right by 20 - bits and
// then clamped to 0..2^bits - 1, as both steps keep order. Over every
// PIXEL_YC the shifted value lies within +-OFFSET, so one table per channel
// holds the clamped field already in its place in the RGB565 value.
constexpr std::int32_t OFFSET = 2048;

template <int BITS, int PLACE>
constexpr std::array<std::uint16_t, 2 * OFFSET> channel_fields() {
    std::array<std::uint16_t, 2 * OFFSET> t{};
    for (int i = 0; i < 2 * OFFSET; ++i)
        t[i] = static_cast<std::uint16_t>(std::clamp(i - OFFSET, 0, (1 << BITS) - 1) << PLACE);
    return t;
}

constexpr auto RED_FIELD = channel_fields<5, 11>();
constexpr auto GREEN_FIELD = channel_fields<6, 5>();
constexpr auto BLUE_FIELD = channel_fields<5, 0>();

// The unclamped channels of the extreme PIXEL_YC values stay inside the
// tables: 255 * y + 3072 within +-8358912, the colour-difference terms
// within +-11441, +-8636 and +-14460 before they are scaled by 1024.
static_assert((8358912 + 1024 * 11441) >> 15 < OFFSET);
static_assert((8358912 + 1024 * 8636) >> 14 < OFFSET);
static_assert((8358912 + 1024 * 14460) >> 15 < OFFSET);

template <int BITS>
constexpr std::int32_t field_index(std::int32_t channel) {
    return (channel >> (20 - BITS)) + OFFSET;
}

// Inlined into the row loop, which the compiler would otherwise leave as a
// call per pixel.
inline __attribute__((always_inline)) std::uint16_t rgb565_of(const PIXEL_YC& p) {
    const std::int32_t y = p.y, cb = p.cb, cr = p.cr;
    const std::int32_t base = 255 * y + 3072;
    const std::int32_t r = base + shr(22881 * cr, 16) * 1024;
    const std::int32_t g = base + shr(-11655 * cr, 16) * 1024 + shr(-5616 * cb, 16) * 1024;
    const std::int32_t b = base + shr(28919 * cb, 16) * 1024;
    return static_cast<std::uint16_t>(RED_FIELD[field_index<5>(r)] + GREEN_FIELD[field_index<6>(g)] +
                                      BLUE_FIELD[field_index<5>(b)]);
}

// Eight pixels' y, cb and cr from their 48 bytes. Masking the three loads
// with the lanes that hold one channel and joining them gathers y in the
// lane order 0, 3, 6, 1, 4, 7, 2, 5 (lane k holds pixel 3k mod 8); cb and cr
// come out one and two lanes later and are rotated into that order.
struct yc_lanes {
    __m128i y, cb, cr;
};

inline __m128i every_third_lane(int first) {
    auto m = [first](int k) { return static_cast<short>(k % 3 == first ? -1 : 0); };
    return _mm_set_epi16(m(7), m(6), m(5), m(4), m(3), m(2), m(1), m(0));
}

inline yc_lanes load_eight(const PIXEL_YC* p) {
    const __m128i* words = reinterpret_cast<const __m128i*>(p);
    const __m128i a = _mm_loadu_si128(words), b = _mm_loadu_si128(words + 1),
                  c = _mm_loadu_si128(words + 2);
    const __m128i m0 = every_third_lane(0), m1 = every_third_lane(1), m2 = every_third_lane(2);
    auto join = [](__m128i p, __m128i q, __m128i r) { return _mm_or_si128(_mm_or_si128(p, q), r); };
    const __m128i y = join(_mm_and_si128(a, m0), _mm_and_si128(b, m1), _mm_and_si128(c, m2));
    const __m128i cb = join(_mm_and_si128(a, m1), _mm_and_si128(b, m2), _mm_and_si128(c, m0));
    const __m128i cr = join(_mm_and_si128(a, m2), _mm_and_si128(b, m0), _mm_and_si128(c, m1));
    return {y, _mm_or_si128(_mm_srli_si128(cb, 2), _mm_slli_si128(cb, 14)),
            _mm_or_si128(_mm_srli_si128(cr, 4), _mm_slli_si128(cr, 12))};
}

// One channel's field of eight pixels. The channel in 8.12 fixed point is
// 255 * y + 1024 * (term + 3), shifted right by 20 - BITS, then clamped, as
// the scalar form does with its tables. As 1024 * (term + 3) is a multiple
// of 1024, that shift is floor(255 * y / 1024) + term + 3 shifted right by
// 10 - BITS, all within 16 bits: `luma` is floor(255 * y / 1024) + 3.
template <int BITS>
inline __m128i channel_lanes(__m128i luma, __m128i term) {
    const __m128i shifted = _mm_srai_epi16(_mm_add_epi16(luma, term), 10 - BITS);
    return _mm_min_epi16(_mm_max_epi16(shifted, _mm_setzero_si128()),
                         _mm_set1_epi16((1 << BITS) - 1));
}

// pmulhw is the product's arithmetic shift right by 16, as in rgb565_of;
// 16320 / 65536 is 255 / 1024.
inline __m128i rgb565_lanes(const yc_lanes& p) {
    const __m128i luma = _mm_add_epi16(_mm_mulhi_epi16(p.y, _mm_set1_epi16(16320)), _mm_set1_epi16(3));
    const __m128i r = channel_lanes<5>(luma, _mm_mulhi_epi16(p.cr, _mm_set1_epi16(22881)));
    const __m128i g = channel_lanes<6>(
        luma, _mm_add_epi16(_mm_mulhi_epi16(p.cr, _mm_set1_epi16(-11655)),
                            _mm_mulhi_epi16(p.cb, _mm_set1_epi16(-5616))));
    const __m128i b = channel_lanes<5>(luma, _mm_mulhi_epi16(p.cb, _mm_set1_epi16(28919)));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

// Back from lane order 0, 3, 6, 1, 4, 7, 2, 5 to pixel order: lanes 2 and 6
// are exchanged, then each half is reordered on its own.
inline __m128i in_pixel_order(__m128i v) {
    const __m128i lanes_2_and_6 = _mm_set_epi16(0, -1, 0, 0, 0, -1, 0, 0);
    const __m128i swapped = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i x = _mm_xor_si128(v, _mm_and_si128(_mm_xor_si128(v, swapped), lanes_2_and_6));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(1, 2, 3, 0)),
                               _MM_SHUFFLE(1, 2, 3, 0));
}

}  // namespace

// Eight pixels at a time; the last few one by one.
void yc_row_to_rgb565(const PIXEL_YC* row, std::uint16_t* out, int count) {
    int x = 0;
    for (; x + 8 <= count; x += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         in_pixel_order(rgb565_lanes(load_eight(row + x))));
    for (; x < count; ++x) out[x] = rgb565_of(row[x]);
}
