#include "tools/host_color.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double KR = 0.299, KB = 0.114, KG = 1.0 - KR - KB;
constexpr double PB_SCALE = 2.0 * (1.0 - KB);  // 1.772
constexpr double PR_SCALE = 2.0 * (1.0 - KR);  // 1.402
constexpr double YC_PER_LEVEL = 4096.0 / 255.0;

short round_to_short(double v) { return static_cast<short>(std::lround(v)); }

std::uint8_t round_to_level(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

}  // namespace

PIXEL_YC rgb_to_yc(rgb8 c) {
    const double luma = KR * c.r + KG * c.g + KB * c.b;
    const double pb = (c.b - luma) / PB_SCALE;
    const double pr = (c.r - luma) / PR_SCALE;
    return PIXEL_YC{round_to_short(luma * YC_PER_LEVEL), round_to_short(pb * YC_PER_LEVEL),
                    round_to_short(pr * YC_PER_LEVEL)};
}

rgb8 yc_to_rgb(const PIXEL_YC& p) {
    const double luma = p.y / YC_PER_LEVEL;
    const double b = luma + PB_SCALE * (p.cb / YC_PER_LEVEL);
    const double r = luma + PR_SCALE * (p.cr / YC_PER_LEVEL);
    const double g = (luma - KR * r - KB * b) / KG;
    return rgb8{round_to_level(r), round_to_level(g), round_to_level(b)};
}
