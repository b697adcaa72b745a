// The cells of RGBA pictures as the replication and Scale kernels take
// them: the same walk and rules as the host's cells, one decision for all
// four channels of a pixel. A cell word is the pixel's four bytes, fully
// transparent pixels all as transparent black, so that the colours they
// hide never show and never tell them apart. Two pixels are equal when both
// are fully transparent, or when their alphas are equal and their colours,
// as the tool brings them to the host, are equal within the tolerances.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "color/rgb_yc.h"
#include "frame/pixel_rgba.h"
#include "scale/yc_equal.h"

struct rgba_cells {
    using pixel = pixel_rgba;
    struct cell {
        std::uint64_t bits;
        yc_cell colour;
    };
    static constexpr bool has_groups = false;

    static std::uint64_t word(const pixel_rgba& p) {
        std::uint32_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        return p.a == 0 ? 0 : bits;
    }
    static std::uint64_t word_in_row(const pixel_rgba* at) { return word(*at); }
    static void store(pixel_rgba* at, std::uint64_t word) {
        const auto bits = static_cast<std::uint32_t>(word);
        std::memcpy(at, &bits, sizeof bits);
    }
    static unsigned alpha_of(std::uint64_t word) { return static_cast<unsigned>(word >> 24 & 0xFF); }

    // The colour as host cell bits, y, cb and cr in 16-bit fields.
    static std::uint64_t yc_word_of(std::uint64_t word) {
        const yc_values v = yc_of_rgb(static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                      static_cast<std::uint8_t>(word >> 16));
        return std::uint64_t{static_cast<std::uint16_t>(v.y)} |
               std::uint64_t{static_cast<std::uint16_t>(v.cb)} << 16 |
               std::uint64_t{static_cast<std::uint16_t>(v.cr)} << 32;
    }
    static cell cell_of(std::uint64_t word, const yc_tolerance& t) {
        return {word, with_lanes(yc_word_of(word), t)};
    }
    static bool equal(const cell& a, const cell& b) {
        const unsigned alpha = alpha_of(a.bits);
        return alpha == alpha_of(b.bits) && (alpha == 0 || lanes_equal(a.colour, b.colour));
    }

    // The row's first `out_w` cells into out[0..rows), each source pixel as
    // N cells of every row.
    template <int N>
    static void replicate(const pixel_rgba* row, pixel_rgba* const* out, int rows, int w, int out_w) {
        const int whole = std::min(w, out_w / N);
        for (int x = 0; x < whole; ++x) std::fill_n(out[0] + N * x, N, canonical(row[x]));
        if (whole < w && N * whole < out_w)
            std::fill_n(out[0] + N * whole, out_w - N * whole, canonical(row[whole]));
        for (int r = 1; r < rows; ++r) std::copy_n(out[0], out_w, out[r]);
    }
    static pixel_rgba canonical(const pixel_rgba& p) { return p.a == 0 ? pixel_rgba{0, 0, 0, 0} : p; }
};
