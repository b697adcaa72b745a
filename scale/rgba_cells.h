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
#include "frame/sse2.h"
#include "scale/yc_equal.h"

struct rgba_cells {
    using pixel = pixel_rgba;
    // The colour's lanes are worked out only when a comparison needs them,
    // that of visible pixels of one alpha and different colours, and then
    // once for the cell's comparisons in a rule.
    struct cell {
        std::uint64_t bits;
        yc_tolerance t;
        mutable yc_cell colour;
        mutable bool worked_out;

        const yc_cell& lanes() const {
            if (!worked_out) {
                colour = with_lanes(yc_word_of(bits), t);
                worked_out = true;
            }
            return colour;
        }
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
        return yc_bits_of_rgb(static_cast<std::uint32_t>(word));
    }
    static cell cell_of(std::uint64_t word, const yc_tolerance& t) { return {word, t, {}, false}; }
    static bool equal(const cell& a, const cell& b) {
        const unsigned alpha = alpha_of(a.bits);
        if (alpha != alpha_of(b.bits)) return false;
        if (alpha == 0) return true;
        // A colour is within any tolerance of 0 and more of itself.
        if (a.bits == b.bits) return (a.t.lanes & LANE_BIAS) == LANE_BIAS;
        return lanes_equal(a.lanes(), b.lanes());
    }

    // Bit k set when pixel x + k of the row `here` (1 <= x, x + 5 <= its
    // width) may have a block other than the centre, for k = 0..3: it has
    // no identical guard pair, B and H (above and below) nor D and F (left
    // and right), and one of the pairs B D, B F, D H, H F that every cell
    // other than the centre needs equal has equal alphas, as equal pixels
    // have. Four pixels at a time in SSE2.
    static unsigned may_change_four(const pixel_rgba* above, const pixel_rgba* here,
                                    const pixel_rgba* below, int x) {
        auto load = [](const pixel_rgba* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        auto words = [](__m128i v) {
            return _mm_andnot_si128(_mm_cmpeq_epi32(_mm_srli_epi32(v, 24), _mm_setzero_si128()), v);
        };
        const __m128i b = load(above + x), d = load(here + x - 1), f = load(here + x + 1), h = load(below + x);
        const __m128i identical = _mm_or_si128(_mm_cmpeq_epi32(words(b), words(h)),
                                               _mm_cmpeq_epi32(words(d), words(f)));
        auto alphas_equal = [](__m128i p, __m128i q) {
            return _mm_cmpeq_epi32(_mm_srli_epi32(_mm_xor_si128(p, q), 24), _mm_setzero_si128());
        };
        const __m128i some_pair = _mm_or_si128(_mm_or_si128(alphas_equal(b, d), alphas_equal(b, f)),
                                               _mm_or_si128(alphas_equal(d, h), alphas_equal(h, f)));
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(identical, some_pair))));
    }

    // The row's first `out_w` cells into out[0..rows), each source pixel as
    // N cells of every row: four pixels at a time in SSE2, stored in every
    // row from the same registers, while they lie in the picture and their
    // cells in the capacity; then one at a time.
    template <int N>
    static void replicate(const pixel_rgba* row, pixel_rgba* const* out, int rows, int w, int out_w) {
        // The rows' pointers in a local array: the vector stores may alias
        // anything that they could reach, and would have them read again.
        pixel_rgba* to[N];
        for (int r = 0; r < N; ++r) to[r] = out[std::min(r, rows - 1)];
        int x = 0;
        for (; x + 4 <= std::min(w, out_w / N); x += 4) store_four<N>(row + x, to, N * x);
        const int first = N * x;
        for (; x < w && N * x < out_w; ++x) {
            const auto bits = static_cast<std::uint32_t>(word(row[x]));
            for (int k = 0; k < std::min(N, out_w - N * x); ++k)
                std::memcpy(out[0] + N * x + k, &bits, sizeof bits);
        }
        for (int r = 1; r < rows; ++r)
            std::memcpy(out[r] + first, out[0] + first, sizeof(pixel_rgba) * static_cast<std::size_t>(out_w - first));
    }
    // Pixels at[0..4) as N cells each from cell `to` of the N rows `out`
    // (the same row more than once where the capacity cuts the block),
    // transparent ones as transparent black.
    template <int N>
    static void store_four(const pixel_rgba* at, pixel_rgba* const (&out)[N], int to) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i p = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_srli_epi32(v, 24), _mm_setzero_si128()), v);
        __m128i cells[N];
        if constexpr (N == 2) {
            cells[0] = _mm_unpacklo_epi32(p, p);
            cells[1] = _mm_unpackhi_epi32(p, p);
        } else if constexpr (N == 3) {
            cells[0] = _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0));
            cells[1] = _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1));
            cells[2] = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2));
        } else {
            cells[0] = _mm_shuffle_epi32(p, _MM_SHUFFLE(0, 0, 0, 0));
            cells[1] = _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 1, 1, 1));
            cells[2] = _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 2, 2));
            cells[3] = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3));
        }
        for (int r = 0; r < N; ++r)
            for (int k = 0; k < N; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out[r] + to) + k, cells[k]);
    }

    static pixel_rgba canonical(const pixel_rgba& p) { return p.a == 0 ? pixel_rgba{0, 0, 0, 0} : p; }
};
