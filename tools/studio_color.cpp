#include "tools/studio_color.h"

#include <algorithm>

namespace {

// A channel's 8-bit code of YC zero and its code range for 2^yc_bits YC
// steps; a deeper sample has the codes times 2^(depth - 8).
struct channel_scale {
    std::int64_t zero, range;
    int yc_bits;
};
constexpr channel_scale LUMA{16, 219, 12};
constexpr channel_scale CHROMA{128, 112, 11};

// numerator / denominator rounded to nearest, halves upward; denominator > 0.
std::int64_t rounded_quotient(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t twice = 2 * numerator + denominator;
    const std::int64_t quotient = twice / (2 * denominator);
    return twice % (2 * denominator) < 0 ? quotient - 1 : quotient;  // floor
}

short to_yc(std::uint16_t code, channel_scale c, int depth) {
    const std::int64_t unit = std::int64_t{1} << (depth - 8);
    return static_cast<short>(
        rounded_quotient((code - c.zero * unit) * (std::int64_t{1} << c.yc_bits), c.range * unit));
}

std::uint16_t to_code(short yc, channel_scale c, int depth) {
    const std::int64_t unit = std::int64_t{1} << (depth - 8);
    // Rounded division by 2^yc_bits, halves upward (>> floors).
    const std::int64_t scaled = yc * c.range * unit;
    const std::int64_t code =
        ((scaled + (std::int64_t{1} << (c.yc_bits - 1))) >> c.yc_bits) + c.zero * unit;
    return static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(code, 0, (std::int64_t{1} << depth) - 1));
}

}  // namespace

PIXEL_YC studio_to_yc(studio_sample s, int depth) {
    return PIXEL_YC{to_yc(s.y, LUMA, depth), to_yc(s.cb, CHROMA, depth),
                    to_yc(s.cr, CHROMA, depth)};
}

studio_sample yc_to_studio(const PIXEL_YC& p, int depth) {
    return studio_sample{to_code(p.y, LUMA, depth), to_code(p.cb, CHROMA, depth),
                         to_code(p.cr, CHROMA, depth)};
}
