// One source row enlarged N times by pixel replication into up to N output
// rows: the rows of the replication modes, and the flat base that the
// Scale rules start from.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/geometry.h"
#include "frame/pixel_yc.h"
#include "frame/sse2.h"
#include "frame/yc_store.h"

// Output cells [N·x, out_w) of one row from source pixels x onwards. Inside
// the row, cells are read and written as 8-byte words; each written word
// spills two bytes into the next cell, which the next write overwrites,
// and the last cells are stored exactly.
template <int N>
void expand_row_from(const PIXEL_YC* row, PIXEL_YC* out, int x, int w, int out_w) {
    // Pixels whose word read stays in the row and whose last cell is not
    // the row's last.
    const int wide_end = std::min(w - 1, (out_w - 1) / N);
    for (; x < wide_end; ++x) {
        const std::uint64_t bits = yc_word_at(row + x);
        for (int i = 0; i < N; ++i) std::memcpy(out + N * x + i, &bits, sizeof bits);
    }
    const int x_end = blocks_for(out_w, N);
    for (; x < x_end; ++x) fill_cells(out + N * x, yc_bits(row[x]), std::min(N, out_w - N * x));
}

// Source pixels x..x+3 doubled: their 24 bytes as 48 bytes in three
// vectors, built from 8- and 16-byte loads inside those 24 bytes. In
// 16-bit words (a, b, c a pixel): a0 b0 c0 a0 b0 c0 a1 b1 | c1 a1 b1 c1
// a2 b2 c2 a2 | b2 c2 a3 b3 c3 a3 b3 c3.
struct doubled_four {
    __m128i v[3];
};

inline doubled_four double_four(const PIXEL_YC* at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    auto low8 = [bytes](int word) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 2 * word));
    };
    const __m128i words2to9 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 4));
    return {{_mm_unpacklo_epi64(_mm_shufflelo_epi16(low8(0), _MM_SHUFFLE(0, 2, 1, 0)), low8(1)),
             _mm_shufflehi_epi16(_mm_shufflelo_epi16(words2to9, _MM_SHUFFLE(3, 2, 1, 3)),
                                 _MM_SHUFFLE(0, 2, 1, 0)),
             _mm_unpacklo_epi64(low8(7), _mm_shufflelo_epi16(low8(8), _MM_SHUFFLE(3, 2, 1, 3)))}};
}

inline void store_vector(unsigned char* at, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}

inline void store_doubled(PIXEL_YC* at, const doubled_four& d) {
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    for (int k = 0; k < 3; ++k) store_vector(bytes + 16 * k, d.v[k]);
}

// Source pixels x..x+3 doubled into cells 2x..2x+7 of rows out[0..rows),
// every row stored from the same registers.
inline void double_four_into(const PIXEL_YC* row, PIXEL_YC* const* out, int rows, int x) {
    const doubled_four d = double_four(row + x);
    for (int r = 0; r < rows; ++r) store_doubled(out[r] + 2 * x, d);
}

// Source pixels x and x+1 as two 8-byte loads inside their 12 bytes: words
// 0..3 (a0 b0 c0 a1) and 2..5 (c0 a1 b1 c1), in 16-bit words with a, b, c
// a pixel.
struct pixel_pair {
    __m128i first, second;
};

inline pixel_pair pair_at(const PIXEL_YC* at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return {load_low_half(bytes), load_low_half(bytes + 4)};
}

// a0 b0 c0 a0 b0 c0 a0 b0: the first 16 bytes of pixel x repeated.
inline __m128i first_repeated(const pixel_pair& p) {
    const __m128i both = _mm_unpacklo_epi64(p.first, p.first);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(both, _MM_SHUFFLE(0, 2, 1, 0)), _MM_SHUFFLE(1, 0, 2, 1));
}

// Source pixels x and x+1 tripled into cells 3x..3x+5: a0 b0 c0 a0 b0 c0
// a0 b0 | c0 a1 b1 c1 a1 b1 c1 a1 | b1 c1, the last four bytes stored
// alone.
inline void triple_two_into(const PIXEL_YC* row, PIXEL_YC* out, int x) {
    const pixel_pair p = pair_at(row + x);
    auto* to = reinterpret_cast<unsigned char*>(out + 3 * x);
    store_vector(to, first_repeated(p));
    store_vector(to + 16, _mm_unpacklo_epi64(p.second, _mm_shufflelo_epi16(p.second, _MM_SHUFFLE(1, 3, 2, 1))));
    const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(p.second, 4));
    std::memcpy(to + 32, &last, sizeof last);
}

// Source pixels x and x+1 quadrupled into cells 4x..4x+7: a0 b0 c0 a0 b0
// c0 a0 b0 | c0 a0 b0 c0 a1 b1 c1 a1 | b1 c1 a1 b1 c1 a1 b1 c1.
inline void quadruple_two_into(const PIXEL_YC* row, PIXEL_YC* out, int x) {
    const pixel_pair p = pair_at(row + x);
    const __m128i seconds = _mm_unpacklo_epi64(p.second, p.second);
    auto* to = reinterpret_cast<unsigned char*>(out + 4 * x);
    store_vector(to, first_repeated(p));
    store_vector(to + 16, _mm_unpacklo_epi64(_mm_shufflelo_epi16(p.first, _MM_SHUFFLE(2, 1, 0, 2)),
                                             _mm_shufflelo_epi16(p.second, _MM_SHUFFLE(1, 3, 2, 1))));
    store_vector(to + 32, _mm_shufflehi_epi16(_mm_shufflelo_epi16(seconds, _MM_SHUFFLE(2, 1, 3, 2)),
                                              _MM_SHUFFLE(3, 2, 1, 3)));
}

// The row's cells [N·x, out_w) into out[0..rows), each source pixel as N
// cells of every row; rows is 1 to N. The first row is expanded, the
// others copy it.
template <int N>
void replicate_row_from(const PIXEL_YC* row, PIXEL_YC* const* out, int rows, int x, int w,
                        int out_w) {
    static_assert(N >= 2 && N <= 4);
    const int first = x;
    if constexpr (N == 2) {
        // Four pixels at a time while they lie in the picture and their
        // cells in the capacity.
        const int group_end = std::min(w, out_w / 2) - 3;
        for (; x < group_end; x += 4) double_four_into(row, out, 1, x);
    } else {
        // Two pixels at a time while they lie in the picture and their
        // cells in the capacity.
        const int pair_end = std::min(w, out_w / N) - 1;
        for (; x < pair_end; x += 2) {
            if constexpr (N == 3)
                triple_two_into(row, out[0], x);
            else
                quadruple_two_into(row, out[0], x);
        }
    }
    expand_row_from<N>(row, out[0], x, w, out_w);
    const int from = std::min(N * first, out_w);
    for (int r = 1; r < rows; ++r)
        std::memcpy(out[r] + from, out[0] + from, sizeof(PIXEL_YC) * (out_w - from));
}

// The row's first `out_w` cells into out[0..rows).
template <int N>
void replicate_row(const PIXEL_YC* row, PIXEL_YC* const* out, int rows, int w, int out_w) {
    replicate_row_from<N>(row, out, rows, 0, w, out_w);
}
