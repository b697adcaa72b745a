// 8-bit RGB to PIXEL_YC values by BT.601 full range, as the tool brings
// pictures to the host: luma Y' = 0.299 R + 0.587 G + 0.114 B and the
// colour differences Pb = (B - Y') / 1.772, Pr = (R - Y') / 1.402, scaled
// by 4096 / 255 and rounded to nearest, halves away from zero. Each value
// is a sum of one term per channel in 2^-20 fixed point from tables built
// at compile time; 20 fraction bits round every colour as the formulas in
// double precision do.
#pragma once

#include <array>
#include <cstdint>

namespace rgb_yc {

constexpr int FRACTION_BITS = 20;

struct channel_terms {
    std::int64_t y, cb, cr;
};

constexpr double KR = 0.299, KB = 0.114, KG = 1.0 - KR - KB;
constexpr double PB_SCALE = 2.0 * (1.0 - KB), PR_SCALE = 2.0 * (1.0 - KR);
constexpr double YC_PER_LEVEL = 4096.0 / 255.0;

constexpr std::int64_t fixed(double v) {
    const double scaled = v * YC_PER_LEVEL * static_cast<double>(std::int64_t{1} << FRACTION_BITS);
    return static_cast<std::int64_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

// The terms of one channel's 256 values, its weights in y, cb and cr.
constexpr std::array<channel_terms, 256> terms(double y, double cb, double cr) {
    std::array<channel_terms, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = {fixed(y * v), fixed(cb * v), fixed(cr * v)};
    return t;
}

inline constexpr auto RED = terms(KR, -KR / PB_SCALE, (1.0 - KR) / PR_SCALE);
inline constexpr auto GREEN = terms(KG, -KG / PB_SCALE, -KG / PR_SCALE);
inline constexpr auto BLUE = terms(KB, (1.0 - KB) / PB_SCALE, -KB / PR_SCALE);

constexpr std::int64_t HALF = std::int64_t{1} << (FRACTION_BITS - 1);

constexpr std::int16_t rounded(std::int64_t sum) {
    return static_cast<std::int16_t>(sum >= 0 ? (sum + HALF) >> FRACTION_BITS
                                              : -((-sum + HALF) >> FRACTION_BITS));
}

}  // namespace rgb_yc

struct yc_values {
    std::int16_t y, cb, cr;
};

constexpr yc_values yc_of_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    using namespace rgb_yc;
    return {rounded(RED[r].y + GREEN[g].y + BLUE[b].y), rounded(RED[r].cb + GREEN[g].cb + BLUE[b].cb),
            rounded(RED[r].cr + GREEN[g].cr + BLUE[b].cr)};
}
