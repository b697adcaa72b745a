#include "color/yc_rgb.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::int32_t CHANNEL_MAX = 0xFFFFF;  // 255.99 on a 12-bit fixed-point scale

// Arithmetic shift right, rounding towards minus infinity also for negatives.
constexpr std::int32_t shr(std::int32_t v, int k) {
    return v >= 0 ? v >> k : ~(~v >> k);
}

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

}  // namespace

std::uint16_t yc_pixel_to_rgb565(const PIXEL_YC& p) {
    const std::int32_t y = p.y, cb = p.cb, cr = p.cr;
    const std::int32_t base = 255 * y + 3072;
    const std::int32_t r = clamp_channel(base + shr(22881 * cr, 16) * 1024);
    const std::int32_t g =
        clamp_channel(base + shr(-11655 * cr, 16) * 1024 + shr(-5616 * cb, 16) * 1024);
    const std::int32_t b = clamp_channel(base + shr(28919 * cb, 16) * 1024);
    return static_cast<std::uint16_t>((r >> 15) * 2048 + (g >> 14) * 32 + (b >> 15));
}

PIXEL_YC rgb32_pixel_to_yc(std::uint32_t p) {
    const std::int32_t r = static_cast<std::int32_t>((p >> 16) & 0xFF) + 4;
    const std::int32_t g = static_cast<std::int32_t>((p >> 8) & 0xFF) + 2;
    const std::int32_t b = static_cast<std::int32_t>(p & 0xFF) + 4;
    PIXEL_YC out;
    out.y = static_cast<short>(shr(4918 * r + 354, 10) + shr(9655 * g + 585, 10) +
                               shr(1875 * b + 523, 10));
    out.cb = static_cast<short>(shr(240 - 2775 * r, 10) + shr(515 - 5449 * g, 10) +
                                shr(8224 * b + 256, 10));
    out.cr = static_cast<short>(shr(8224 * r + 256, 10) + shr(110 - 6887 * g, 10) +
                                shr(646 - 1337 * b, 10));
    return out;
}

void yc_to_rgb565(const PIXEL_YC* src, std::uint16_t* dst, int width, int height,
                  int src_width, int src_height, int dst_width, int dst_height) {
    convert_area(src, dst, width, height, src_width, src_height, dst_width, dst_height,
                 yc_pixel_to_rgb565);
}

void rgb32_to_yc(const std::uint32_t* src, PIXEL_YC* dst, int width, int height,
                 int src_width, int src_height, int dst_width, int dst_height) {
    convert_area(src, dst, width, height, src_width, src_height, dst_width, dst_height,
                 rgb32_pixel_to_yc);
}
