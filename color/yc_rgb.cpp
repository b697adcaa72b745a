#include "color/yc_rgb.h"

#include <algorithm>
#include <cstddef>

#include "host/yc_store.h"

namespace {

constexpr std::int32_t CHANNEL_MAX = 0xFFFFF;  // 255.99 on a 12-bit fixed-point scale

using rgb32_terms::shr;

constexpr std::int32_t clamp_channel(std::int32_t v) { return std::clamp(v, 0, CHANNEL_MAX); }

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
    const std::int32_t r = clamp_channel(base + shr(22881 * cr, 16) * 1024);
    const std::int32_t g =
        clamp_channel(base + shr(-11655 * cr, 16) * 1024 + shr(-5616 * cb, 16) * 1024);
    const std::int32_t b = clamp_channel(base + shr(28919 * cb, 16) * 1024);
    return static_cast<std::uint16_t>((r >> 15) * 2048 + (g >> 14) * 32 + (b >> 15));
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
