#include "tools/studio_color.h"

#include <algorithm>
#include <cmath>

namespace {

// A channel's 8-bit code of YC zero and its code range for yc_range YC
// steps; a deeper sample has the codes times 2^(depth - 8).
struct channel_scale {
    double zero, range, yc_range;
};
constexpr channel_scale LUMA{16, 219, 4096};
constexpr channel_scale CHROMA{128, 112, 2048};

short to_yc(std::uint16_t code, channel_scale c, int depth) {
    const double unit = std::ldexp(1.0, depth - 8);
    return static_cast<short>(std::lround((code - c.zero * unit) * c.yc_range / (c.range * unit)));
}

std::uint16_t to_code(short yc, channel_scale c, int depth) {
    const double unit = std::ldexp(1.0, depth - 8);
    const double code = yc * c.range * unit / c.yc_range + c.zero * unit;
    const double top = std::ldexp(1.0, depth) - 1;
    return static_cast<std::uint16_t>(std::lround(std::clamp(code, 0.0, top)));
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
