#include "color/yc_rgb.h"

#include <algorithm>
#include <array>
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

namespace {

// Each of y, cb and cr is a sum of one term per channel, each term shifted
// on its own. The terms of one channel value are packed into 16-bit lanes
// (y, cb, cr), biased so that the sum of three never borrows or carries.
constexpr std::int32_t TERM_BIAS = 4096;

constexpr std::uint64_t pack_terms(std::int32_t y, std::int32_t cb, std::int32_t cr) {
    return static_cast<std::uint64_t>(y + TERM_BIAS) |
           static_cast<std::uint64_t>(cb + TERM_BIAS) << 16 |
           static_cast<std::uint64_t>(cr + TERM_BIAS) << 32;
}

constexpr std::uint64_t red_terms(std::int32_t r) {
    r += 4;
    return pack_terms(shr(4918 * r + 354, 10), shr(240 - 2775 * r, 10), shr(8224 * r + 256, 10));
}
constexpr std::uint64_t green_terms(std::int32_t g) {
    g += 2;
    return pack_terms(shr(9655 * g + 585, 10), shr(515 - 5449 * g, 10), shr(110 - 6887 * g, 10));
}
constexpr std::uint64_t blue_terms(std::int32_t b) {
    b += 4;
    return pack_terms(shr(1875 * b + 523, 10), shr(8224 * b + 256, 10), shr(646 - 1337 * b, 10));
}

template <std::uint64_t (*Terms)(std::int32_t)>
constexpr std::array<std::uint64_t, 256> term_table() {
    std::array<std::uint64_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[v] = Terms(v);
    return table;
}

constexpr std::array<std::uint64_t, 256> RED_TERMS = term_table<red_terms>();
constexpr std::array<std::uint64_t, 256> GREEN_TERMS = term_table<green_terms>();
constexpr std::array<std::uint64_t, 256> BLUE_TERMS = term_table<blue_terms>();

constexpr short unbiased_lane(std::uint64_t sum, int lane) {
    return static_cast<short>(static_cast<std::int32_t>((sum >> (16 * lane)) & 0xFFFF) -
                              3 * TERM_BIAS);
}

}  // namespace

PIXEL_YC rgb32_pixel_to_yc(std::uint32_t p) {
    const std::uint64_t sum =
        RED_TERMS[(p >> 16) & 0xFF] + GREEN_TERMS[(p >> 8) & 0xFF] + BLUE_TERMS[p & 0xFF];
    return {unbiased_lane(sum, 0), unbiased_lane(sum, 1), unbiased_lane(sum, 2)};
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
