// The difference test and the interpolation primitives shared by the three
// hq kernels. Colour operands are LUT16to32 values (0x00RRGGBB, red and
// blue multiples of 8, green a multiple of 4).
#pragma once

#include <cstdint>

#include "color/byte_lanes.h"
#include "hqx/luts.h"

// Per-byte thresholds on RGBtoYUV entries: Y 48, U 7, V 6.
constexpr std::uint32_t DIFF_THRESHOLD = 0x00300706;

// RGBtoYUV entries are widened to three 16-bit lanes (V, U, Y) by
// widen_bytes, so that all three byte differences are tested at once;
// colours likewise, so that the per-channel blends work on all three
// channels at once.

// Non-zero when two widened entries differ in some lane by more than its
// threshold. Each lane of a - b is biased by 0x8000, so that no lane
// borrows; then |d| <= t exactly when 0x8000 <= 0x8000 + d + t and
// 0x8000 + d - t - 1 < 0x8000, read off bit 15 of each lane.
inline std::uint64_t lanes_differ(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t HIGH = 0x0000800080008000ull;
    const std::uint64_t threshold = widen_bytes(DIFF_THRESHOLD);
    const std::uint64_t biased = (a | HIGH) - b;
    const std::uint64_t below = ((biased + threshold) & HIGH) ^ HIGH;
    const std::uint64_t above = (biased - threshold - 0x0000000100010001ull) & HIGH;
    return below | above;
}

// Non-zero when two RGB565 values differ by more than the thresholds in
// luma or colour difference; equal values are answered without lookups.
inline std::uint32_t Diff(std::uint32_t wa, std::uint32_t wb) {
    if (wa == wb) return 0;
    return lanes_differ(widen_bytes(RGBtoYUV[wa]), widen_bytes(RGBtoYUV[wb])) != 0 ? 1u : 0u;
}


// The lane sums shifted right by `shift`, each lane truncated to its byte.
inline std::uint32_t narrow(std::uint64_t sum, int shift) {
    const std::uint64_t lanes = (sum >> shift) & 0x000000FF00FF00FFull;
    return static_cast<std::uint32_t>((lanes & 0xFFu) | ((lanes >> 8) & 0xFF00u) |
                                      ((lanes >> 16) & 0xFF0000u));
}

// Whole-word forms: exact on colour values, whose channel sums divide evenly.
inline void Interp1(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2) {
    *pc = (c1 * 3 + c2) >> 2;
}
inline void Interp2(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    *pc = (c1 * 2 + c2 + c3) >> 2;
}
inline void Interp5(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2) {
    *pc = (c1 + c2) >> 1;
}

// Per-channel forms, on colours already widened to lanes: the weights of
// the three operand positions and the shift. The frame walk blends with
// these weights for every primitive, the whole-word ones too, so that a
// blend's lanes go straight into its output cell.
struct lane_weights {
    int a, b, c, shift;
};

constexpr lane_weights INTERP1_WEIGHTS = {3, 1, 0, 2};
constexpr lane_weights INTERP2_WEIGHTS = {2, 1, 1, 2};
constexpr lane_weights INTERP3_WEIGHTS = {7, 1, 0, 3};
constexpr lane_weights INTERP4_WEIGHTS = {2, 7, 7, 4};
constexpr lane_weights INTERP5_WEIGHTS = {1, 1, 0, 1};
constexpr lane_weights INTERP6_WEIGHTS = {5, 2, 1, 3};
constexpr lane_weights INTERP7_WEIGHTS = {6, 1, 1, 3};
constexpr lane_weights INTERP8_WEIGHTS = {5, 3, 0, 3};
constexpr lane_weights INTERP9_WEIGHTS = {2, 3, 3, 3};
constexpr lane_weights INTERP10_WEIGHTS = {14, 1, 1, 4};

template <lane_weights W>
inline std::uint32_t blend_lanes(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return narrow(a * W.a + b * W.b + c * W.c, W.shift);
}

inline void Interp3(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2) {
    *pc = blend_lanes<INTERP3_WEIGHTS>(widen_bytes(c1), widen_bytes(c2), 0);
}
inline void Interp4(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    *pc = blend_lanes<INTERP4_WEIGHTS>(widen_bytes(c1), widen_bytes(c2), widen_bytes(c3));
}
inline void Interp6(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    *pc = blend_lanes<INTERP6_WEIGHTS>(widen_bytes(c1), widen_bytes(c2), widen_bytes(c3));
}
inline void Interp7(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    *pc = blend_lanes<INTERP7_WEIGHTS>(widen_bytes(c1), widen_bytes(c2), widen_bytes(c3));
}
inline void Interp8(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2) {
    *pc = blend_lanes<INTERP8_WEIGHTS>(widen_bytes(c1), widen_bytes(c2), 0);
}
inline void Interp9(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    *pc = blend_lanes<INTERP9_WEIGHTS>(widen_bytes(c1), widen_bytes(c2), widen_bytes(c3));
}
inline void Interp10(std::uint32_t* pc, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    *pc = blend_lanes<INTERP10_WEIGHTS>(widen_bytes(c1), widen_bytes(c2), widen_bytes(c3));
}
