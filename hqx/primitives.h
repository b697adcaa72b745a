// The difference thresholds and the weights of the blends shared by the
// three hq kernels. Colours are 0x00RRGGBB with red and blue multiples of
// 8 and green a multiple of 4 (an RGB565 value's channels moved to the top
// of their bytes); a blend weighs the same channel of its operands and
// shifts the sum right, truncating.
#pragma once

#include <cstdint>

// Per-byte thresholds on the Y, U and V bytes (bytes 2, 1 and 0): two
// colours differ when some byte differs by more than its threshold.
constexpr std::uint32_t DIFF_THRESHOLD = 0x00300706;

// The weights of the three operand positions and the shift of a blend.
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

// Each blend's weights sum to its shift's power of two, so that a blend of
// lanes 0..255 is 0..255 again: the conversion to a cell indexes its
// tables with such lanes.
constexpr bool stays_in_a_byte(lane_weights w) { return w.a + w.b + w.c == 1 << w.shift; }
static_assert(stays_in_a_byte(INTERP1_WEIGHTS) && stays_in_a_byte(INTERP2_WEIGHTS) &&
              stays_in_a_byte(INTERP3_WEIGHTS) && stays_in_a_byte(INTERP4_WEIGHTS) &&
              stays_in_a_byte(INTERP5_WEIGHTS) && stays_in_a_byte(INTERP6_WEIGHTS) &&
              stays_in_a_byte(INTERP7_WEIGHTS) && stays_in_a_byte(INTERP8_WEIGHTS) &&
              stays_in_a_byte(INTERP9_WEIGHTS) && stays_in_a_byte(INTERP10_WEIGHTS));
