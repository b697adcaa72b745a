// Colour equality under the user's per-channel tolerances, on cells and on
// cell words (frame/yc_store.h).
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/kernel.h"
#include "frame/pixel_yc.h"
#include "frame/yc_store.h"

// The three channels of a cell in 21-bit lanes (y in bits 0..20, cb in
// 21..41, cr in 42..62), each as its value + 32768, so 0..65535. Sums of
// two lanes and a tolerance lane never carry into the next lane, and a
// lane difference never borrows from it.
inline std::uint64_t yc_lanes(std::uint64_t bits) {
    const std::uint64_t offset = bits ^ 0x800080008000ull;
    return (offset & 0xFFFFull) | (offset & 0xFFFF0000ull) << 5 |
           (offset & 0xFFFF00000000ull) << 10;
}

constexpr std::uint64_t LANE_BIAS = std::uint64_t{1} << 20 | std::uint64_t{1} << 41 |
                                    std::uint64_t{1} << 62;

// The tolerances as the lane test takes them: each lane holds its
// tolerance + 2^20. A tolerance below 0 acts as -1 (nothing is equal) and
// one above 65535 as 65535 (everything is), so any int the host hands in
// fits its lane.
struct yc_tolerance {
    std::uint64_t lanes;
};

inline std::uint64_t tolerance_lane(int tolerance) {
    return static_cast<std::uint64_t>(std::clamp(tolerance, -1, 65535) + (1 << 20));
}

inline yc_tolerance tolerance_of(const yc_tolerances& t) {
    return {tolerance_lane(t.y) | tolerance_lane(t.cb) << 21 | tolerance_lane(t.cr) << 42};
}

// A cell word with its lanes, and its lanes with the tolerance lanes
// added: the two operands of the lane test.
struct yc_cell {
    std::uint64_t bits, lanes, raised;
};

inline yc_cell with_lanes(std::uint64_t bits, const yc_tolerance& t) {
    const std::uint64_t lanes = yc_lanes(bits);
    return {bits, lanes, lanes + t.lanes};
}

// |a - b| <= t in every channel: a - b + t + 2^20 and b - a + t + 2^20 both
// keep bit 20 of every lane exactly when -t <= a - b <= t.
inline bool lanes_equal(const yc_cell& a, const yc_cell& b) {
    return ((a.raised - b.lanes) & (b.raised - a.lanes) & LANE_BIAS) == LANE_BIAS;
}

// Identical cell words; bits 48..63 are ignored.
inline bool identical(std::uint64_t a, std::uint64_t b) { return ((a ^ b) << 16) == 0; }

inline bool yc_equal(const PIXEL_YC& a, const PIXEL_YC& b, const yc_tolerances& tolerances) {
    const yc_tolerance t = tolerance_of(tolerances);
    return lanes_equal(with_lanes(yc_bits(a), t), with_lanes(yc_bits(b), t));
}
