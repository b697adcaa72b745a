// The hq kernels as their rule tables read, worked out plainly one block
// at a time: the expectation that the module's walk is held to. Colours,
// luma and colour differences come from their formulas, the neighbourhood
// from the edge rules, the pattern and the corner tests from Diff, and each
// cell from the blend its rule selects, channel by channel.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "color/rgb32_terms.h"
#include "frame/pixel_yc.h"
#include "frame/yc_store.h"
#include "hqx/rule_table.h"

namespace hqx::reference {

// An RGB565 value as 0x00RRGGBB, each channel's bits at the top of its
// byte and the low bits 0.
inline std::uint32_t colour_of(std::uint32_t w) {
    return ((w & 0xF800) << 8) | ((w & 0x07E0) << 5) | ((w & 0x001F) << 3);
}

struct yuv {
    int y, u, v;
};

// Luma and colour differences of an RGB565 value's colour.
inline yuv yuv_of(std::uint32_t w) {
    const int r = static_cast<int>((w >> 11) & 0x1F) * 8, g = static_cast<int>((w >> 5) & 0x3F) * 4,
              b = static_cast<int>(w & 0x1F) * 8;
    return {(r + g + b) / 4, 128 + (r - b) / 4, 128 + (2 * g - r - b) / 8};
}

// Whether two RGB565 values differ: luma by more than 48, U by more than
// 7 or V by more than 6.
inline bool Diff(std::uint32_t a, std::uint32_t b) {
    if (a == b) return false;
    const yuv p = yuv_of(a), q = yuv_of(b);
    return std::abs(p.y - q.y) > 48 || std::abs(p.u - q.u) > 7 || std::abs(p.v - q.v) > 6;
}

// A blend as weights of c1..c9 over its shift: two blends are the same
// value exactly when these agree (operands of equal weight commute).
struct weights {
    std::array<int, 10> w{};
    int shift = 0;
    bool operator==(const weights&) const = default;
    auto operator<=>(const weights&) const = default;
};

inline weights weights_of(const blend& b) {
    weights out;
    auto add = [&out](int k, int weight) { out.w[k] += weight; };
    switch (b.op) {
        case primitive::copy: add(b.a, 1); break;
        case primitive::interp1: add(b.a, 3), add(b.b, 1), out.shift = 2; break;
        case primitive::interp2: add(b.a, 2), add(b.b, 1), add(b.c, 1), out.shift = 2; break;
        case primitive::interp3: add(b.a, 7), add(b.b, 1), out.shift = 3; break;
        case primitive::interp4: add(b.a, 2), add(b.b, 7), add(b.c, 7), out.shift = 4; break;
        case primitive::interp5: add(b.a, 1), add(b.b, 1), out.shift = 1; break;
        case primitive::interp6: add(b.a, 5), add(b.b, 2), add(b.c, 1), out.shift = 3; break;
        case primitive::interp7: add(b.a, 6), add(b.b, 1), add(b.c, 1), out.shift = 3; break;
        case primitive::interp8: add(b.a, 5), add(b.b, 3), out.shift = 3; break;
        case primitive::interp9: add(b.a, 2), add(b.b, 3), add(b.c, 3), out.shift = 3; break;
        case primitive::interp10: add(b.a, 14), add(b.b, 1), add(b.c, 1), out.shift = 4; break;
    }
    return out;
}

// The colours c[1..9] weighed channel by channel, each sum shifted right.
inline std::uint32_t mix(const weights& wt, const std::array<std::uint32_t, 10>& c) {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t sum = 0;
        for (int k = 1; k <= 9; ++k) sum += static_cast<std::uint32_t>(wt.w[k]) * ((c[k] >> shift) & 0xFF);
        value |= (sum >> wt.shift) << shift;
    }
    return value;
}

// The neighbourhood w[1..9] of pixel (i, j) of a w by h picture: beyond an
// edge the edge row or column stands in.
inline std::array<std::uint16_t, 10> neighbourhood_at(const std::vector<std::uint16_t>& src,
                                                      int w, int h, int i, int j) {
    std::array<std::uint16_t, 10> n{};
    for (int k = 1; k <= 9; ++k) {
        const int x = std::clamp(i + (k - 1) % 3 - 1, 0, w - 1);
        const int y = std::clamp(j + (k - 1) / 3 - 1, 0, h - 1);
        n[k] = src[static_cast<std::size_t>(y) * w + x];
    }
    return n;
}

// The neighbours of the pattern's bits 0 to 7.
constexpr int PATTERN_BITS[8] = {1, 2, 3, 4, 6, 7, 8, 9};

inline unsigned pattern_of(const std::array<std::uint16_t, 10>& n) {
    unsigned pattern = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (Diff(n[5], n[PATTERN_BITS[bit]])) pattern |= 1u << bit;
    return pattern;
}

// The block of a neighbourhood by its pattern's rule set, cell r * N + k.
template <int N>
std::array<std::uint32_t, N * N> block_of(const pattern_table<N>& table,
                                          const std::array<std::uint16_t, 10>& n) {
    std::array<std::uint32_t, 10> c{};
    for (int k = 1; k <= 9; ++k) c[k] = colour_of(n[k]);
    std::array<std::uint32_t, N * N> block{};
    const rule_set<N>& rules = table.rules[pattern_of(n)];
    for (int cell = 0; cell < N * N; ++cell) {
        const cell_rule& r = rules[cell];
        const auto ops = test_operands(r.test);
        const bool differs = r.test == corner_test::none || Diff(n[ops[0]], n[ops[1]]);
        block[cell] = mix(weights_of(differs ? r.differ : r.alike), c);
    }
    return block;
}

// The enlarged w by h picture, N * w colours a row.
template <int N>
std::vector<std::uint32_t> frame(const pattern_table<N>& table, const std::vector<std::uint16_t>& src,
                                 int w, int h) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(N * N) * w * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const auto block = block_of(table, neighbourhood_at(src, w, h, i, j));
            for (int cell = 0; cell < N * N; ++cell)
                out[static_cast<std::size_t>(N * j + cell / N) * N * w + N * i + cell % N] = block[cell];
        }
    return out;
}

// A colour's three channels in the low bytes of 16-bit lanes, as the
// module's cells take them: blue in bits 0..7, green 16..23, red 32..39.
inline std::uint64_t lanes_of(std::uint32_t colour) {
    return (colour & 0xFFu) | (std::uint64_t{colour & 0xFF00u} << 8) |
           (std::uint64_t{colour & 0xFF0000u} << 16);
}

// The cell of a colour in lanes (red in bits 32..39, green in 16..23, blue
// in 0..7) as the biased terms' words sum: the three biases sum to 0x8000
// in every lane, which the flip of each lane's bit 15 takes away.
inline std::uint64_t yc_cell_of_lanes(std::uint64_t lanes) {
    using namespace rgb32_terms;
    constexpr std::uint64_t SIGN_BITS = 0x800080008000ull;
    return (red(static_cast<std::int32_t>(lanes >> 32 & 0xFF)) +
            green(static_cast<std::int32_t>(lanes >> 16 & 0xFF)) +
            blue(static_cast<std::int32_t>(lanes & 0xFF))) ^
           SIGN_BITS;
}

// A colour as the host pixel that the module stores for it.
inline PIXEL_YC host_pixel_of(std::uint32_t colour) {
    return yc_from_bits(yc_cell_of_lanes(lanes_of(colour)));
}

// The host pixel whose RGB565 value is w: the one stored for its colour
// (the tests prove that it converts back to w for every value).
inline PIXEL_YC host_pixel_of_rgb565(std::uint16_t w) { return host_pixel_of(colour_of(w)); }

}  // namespace hqx::reference
