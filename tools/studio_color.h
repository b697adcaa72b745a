// The video side's conversion between limited-range ("studio swing")
// BT.601 YCbCr samples and the host's PIXEL_YC channels. At 8 bits luma
// 16..235 maps to y 0..4096 and chroma 16..240 (128 neutral) to cb, cr
// -2048..2048; a depth of 10, 12 or 16 bits scales those codes by 4, 16 or
// 256. Codes outside the nominal ranges map to y beyond 0..4096 and come
// back unchanged. Every code of 8, 10 and 12 bits survives the round trip,
// a YC step being finer than a code; at 16 bits the YC scale is the
// coarser one, so a code comes back within 7 of its value. Results are
// rounded to nearest, halves upward, in exact integer arithmetic without
// division.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

enum class studio_channel { luma, chroma };

namespace studio_detail {

// A channel's 8-bit code of YC zero, its nominal code range, and the YC
// steps over that range, 2^yc_bits.
struct channel_scale {
    int zero, range, yc_bits;
};
constexpr channel_scale LUMA{16, 219, 12};
constexpr channel_scale CHROMA{128, 112, 11};

constexpr channel_scale scale_of(studio_channel channel) {
    return channel == studio_channel::luma ? LUMA : CHROMA;
}

// A code to YC is floor((2 (code - zero u) 2^yc_bits + range u) / (2 range u))
// with u = 2^(depth - 8). Dividing by 2u first is exact, which leaves
// floor(P / range) - K for P = code 2^shift + offset >= 0, and that
// quotient is a multiplication by the reciprocal rounded up.
constexpr int RECIPROCAL_SHIFT = 32;

struct code_to_yc_terms {
    int shift;             // yc_bits + 8 - depth
    std::int64_t offset;   // range / 2 + K range - zero 2^yc_bits
    std::int64_t k;        // ceil(zero 2^yc_bits / range)
    std::uint64_t reciprocal;
};

constexpr code_to_yc_terms terms_of(channel_scale c, int depth) {
    const std::int64_t zero_steps = std::int64_t{c.zero} << c.yc_bits;
    const std::int64_t k = (zero_steps + c.range - 1) / c.range;
    return code_to_yc_terms{
        c.yc_bits + 8 - depth, c.range / 2 + k * c.range - zero_steps, k,
        ((std::uint64_t{1} << RECIPROCAL_SHIFT) + c.range - 1) / c.range};
}

// The reciprocal gives the exact quotient for every P below 2^32 / e, e
// being its excess over 2^32 / range; P stays below 2^(yc_bits + 8) + offset.
constexpr bool reciprocal_is_exact(channel_scale c, int depth) {
    const code_to_yc_terms t = terms_of(c, depth);
    const std::uint64_t excess = t.reciprocal * c.range - (std::uint64_t{1} << RECIPROCAL_SHIFT);
    const std::uint64_t largest_p =
        (std::uint64_t{1} << (c.yc_bits + 8)) + static_cast<std::uint64_t>(t.offset);
    return t.offset >= 0 && largest_p * excess < (std::uint64_t{1} << RECIPROCAL_SHIFT);
}
static_assert(reciprocal_is_exact(LUMA, 8) && reciprocal_is_exact(LUMA, 10) &&
              reciprocal_is_exact(LUMA, 12) && reciprocal_is_exact(LUMA, 16));
static_assert(reciprocal_is_exact(CHROMA, 8) && reciprocal_is_exact(CHROMA, 10) &&
              reciprocal_is_exact(CHROMA, 12) && reciprocal_is_exact(CHROMA, 16));

}  // namespace studio_detail

// A channel's conversion at one depth (8, 10, 12 or 16), worked out once
// for a plane.
using studio_code_scale = studio_detail::code_to_yc_terms;
constexpr studio_code_scale studio_code_scale_of(studio_channel channel, int depth) {
    return studio_detail::terms_of(studio_detail::scale_of(channel), depth);
}

// code is below 2^depth.
constexpr short studio_code_to_yc(unsigned code, const studio_code_scale& t) {
    const auto p = static_cast<std::uint64_t>((std::int64_t{code} << t.shift) + t.offset);
    return static_cast<short>(
        static_cast<std::int64_t>((p * t.reciprocal) >> studio_detail::RECIPROCAL_SHIFT) - t.k);
}

// The inverse, clamped to the depth's code range: (yc range u + 2^(yc_bits-1))
// >> yc_bits, plus zero u; every term fits 32 bits for every short yc.
struct studio_yc_scale {
    int multiplier, half, shift, zero, largest;
};
constexpr studio_yc_scale studio_yc_scale_of(studio_channel channel, int depth) {
    const studio_detail::channel_scale c = studio_detail::scale_of(channel);
    return studio_yc_scale{c.range << (depth - 8), 1 << (c.yc_bits - 1), c.yc_bits,
                           c.zero << (depth - 8), (1 << depth) - 1};
}

constexpr std::uint16_t studio_yc_to_code(int yc, const studio_yc_scale& t) {
    const int code = ((yc * t.multiplier + t.half) >> t.shift) + t.zero;
    return static_cast<std::uint16_t>(std::clamp(code, 0, t.largest));
}

// The 8-bit inverse as 16-bit vector lanes compute it: the high half of
// yc times `multiplier` is floor(yc range / 2^(yc_bits - 1)), and adding one
// and halving that rounds the quotient as studio_yc_to_code does; `add`
// carries the one and twice the zero code, and an unsigned saturating
// pack clamps the result to 0..255.
struct studio_lane_scale {
    int multiplier, add;
};
constexpr studio_lane_scale studio_lane_scale_of(studio_channel channel) {
    const studio_yc_scale t = studio_yc_scale_of(channel, 8);
    return studio_lane_scale{t.multiplier << (17 - t.shift), 1 + 2 * t.zero};
}
static_assert(studio_lane_scale_of(studio_channel::luma).multiplier < 32768 &&
              studio_lane_scale_of(studio_channel::chroma).multiplier < 32768);

// Every 8-bit code's YC value, for the samples of most footage.
struct studio_8bit_table {
    std::array<short, 256> luma, chroma;
};
const studio_8bit_table& studio_8bit_to_yc();
