#include "color/yc_rgb.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "host/yc_store.h"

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

template <typename Src, typename Dst, typename Convert>
void convert_area(const Src* src, Dst* dst, int width, int height, int src_width,
                  int src_height, int dst_width, int dst_height, Convert convert) {
    const int rows = std::min({height, src_height, dst_height});
    const int cols = std::min({width, src_width, dst_width});
    for (int i = 0; i < rows; ++i) {
        const Src* in = src + static_cast<std::ptrdiff_t>(i) * src_width;
        Dst* out = dst + static_cast<std::ptrdiff_t>(i) * dst_width;
        for (int j = 0; j < cols; ++j) out[j] = convert(in[j]);
    }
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

}  // namespace

std::uint16_t yc_pixel_to_rgb565(const PIXEL_YC& p) { return rgb565_of(p); }

// Pixel art repeats colours along its rows: a pixel equal to the one
// before it takes its value without the arithmetic.
void yc_row_to_rgb565(const PIXEL_YC* row, std::uint16_t* out, int count) {
    if (count <= 0) return;
    std::uint64_t previous = yc_bits(row[0]);
    std::uint16_t value = rgb565_of(row[0]);
    out[0] = value;
    for (int x = 1; x < count; ++x) {
        const std::uint64_t bits = yc_bits(row[x]);
        if (bits != previous) {
            value = rgb565_of(row[x]);
            previous = bits;
        }
        out[x] = value;
    }
}

void yc_to_rgb565(const PIXEL_YC* src, std::uint16_t* dst, int width, int height,
                  int src_width, int src_height, int dst_width, int dst_height) {
    const int rows = std::min({height, src_height, dst_height});
    const int cols = std::min({width, src_width, dst_width});
    for (int i = 0; i < rows; ++i)
        yc_row_to_rgb565(src + static_cast<std::ptrdiff_t>(i) * src_width,
                         dst + static_cast<std::ptrdiff_t>(i) * dst_width, cols);
}

void rgb32_to_yc(const std::uint32_t* src, PIXEL_YC* dst, int width, int height,
                 int src_width, int src_height, int dst_width, int dst_height) {
    convert_area(src, dst, width, height, src_width, src_height, dst_width, dst_height,
                 rgb32_pixel_to_yc);
}
