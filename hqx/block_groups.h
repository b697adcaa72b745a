// The hq blocks on the host's cells, eight side by side at once: each
// vector lane is one block. A group's codes select each cell's weights
// (hqx/cell_weights.h), the cells are weighted sums of the source rows'
// channel planes, and eight cells at a time convert to PIXEL_YC in
// vectors. The cost is the same for every pattern, so that no branch
// follows the picture; where few blocks of a group need writers, as in
// flat tiles, the one-at-a-time walk with its memo costs less.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "color/rgb32_terms.h"
#include "frame/pixel_yc.h"
#include "frame/sse2.h"
#include "frame/yc_store.h"
#include "hqx/cell_weights.h"
#include "hqx/kernel_walk.h"
#include "hqx/row_pass.h"

namespace hqx {

// Blocks written at once: the 16-bit lanes of a vector.
constexpr int GROUP = 8;

// The channel planes (red, green, blue) of the three source rows around a
// row of blocks, each from column -1, so that neighbour k of block x is
// column x + (k - 1) % 3 of row (k - 1) / 3.
struct channel_rows {
    const std::uint16_t* plane[3][3];

    __m128i neighbour(int k, int channel, int x) const {
        return load_unaligned(plane[(k - 1) / 3][channel] + x + (k - 1) % 3);
    }
};

inline channel_rows channel_rows_of(const source_row& above, const source_row& row,
                                    const source_row& below) {
    constexpr int FROM = ROW_PAD - 1;
    channel_rows c{};
    const source_row* rows[3] = {&above, &row, &below};
    for (int r = 0; r < 3; ++r) {
        c.plane[r][0] = rows[r]->red + FROM;
        c.plane[r][1] = rows[r]->green + FROM;
        c.plane[r][2] = rows[r]->blue + FROM;
    }
    return c;
}

// Eight rows of sixteen bytes turned into sixteen vectors of eight 16-bit
// lanes: out[j] lane i is byte j of in[i].
inline void transpose_bytes(const __m128i in[GROUP], __m128i out[16]) {
    __m128i pairs[8], quads[8];
    for (int i = 0; i < 4; ++i) {
        pairs[2 * i] = _mm_unpacklo_epi8(in[2 * i], in[2 * i + 1]);
        pairs[2 * i + 1] = _mm_unpackhi_epi8(in[2 * i], in[2 * i + 1]);
    }
    // pairs[2i] holds bytes 0..7 of rows 2i and 2i + 1, pairs[2i + 1] bytes 8..15.
    for (int h = 0; h < 2; ++h)
        for (int half = 0; half < 2; ++half) {
            quads[4 * h + 2 * half] = _mm_unpacklo_epi16(pairs[4 * h + half], pairs[4 * h + 2 + half]);
            quads[4 * h + 2 * half + 1] = _mm_unpackhi_epi16(pairs[4 * h + half], pairs[4 * h + 2 + half]);
        }
    // quads[4h + q] holds bytes 4q..4q + 3 of rows 4h..4h + 3.
    const __m128i zero = _mm_setzero_si128();
    for (int q = 0; q < 4; ++q) {
        const __m128i low = _mm_unpacklo_epi32(quads[q], quads[4 + q]);
        const __m128i high = _mm_unpackhi_epi32(quads[q], quads[4 + q]);
        out[4 * q] = _mm_unpacklo_epi8(low, zero);
        out[4 * q + 1] = _mm_unpackhi_epi8(low, zero);
        out[4 * q + 2] = _mm_unpacklo_epi8(high, zero);
        out[4 * q + 3] = _mm_unpackhi_epi8(high, zero);
    }
}

// The first weight of each cell among a code's weights.
template <typename Weights>
constexpr std::array<int, Weights::N * Weights::N> first_slots() {
    std::array<int, Weights::N * Weights::N> first{};
    int slot = 0;
    for (int cell = 0; cell < Weights::N * Weights::N; ++cell) {
        first[cell] = slot;
        slot += Weights::cells[cell].count;
    }
    return first;
}

// One cell word of a pair in a vector (half 0 or 1) as 8 bytes at `at`:
// the cell and two bytes beyond it, which the next cell's store replaces.
inline void store_cell_word(PIXEL_YC* at, __m128i pair, int half) {
    if (half == 0) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pair);
    } else {
        _mm_storeh_pd(reinterpret_cast<double*>(at), _mm_castsi128_pd(pair));
    }
}

// The N by N blocks of columns x .. x + 7 into rows `stride` cells apart
// from `out`, codes[0..8) their codes. Each cell is stored as 8 bytes, in
// the order of their addresses, so that the two bytes beyond the last
// cell of each row are written too: the caller leaves room for them, or
// writes that cell after.
template <typename Weights>
void write_group(const channel_rows& rows, int x, const std::uint16_t* codes, PIXEL_YC* out,
                 std::ptrdiff_t stride) {
    constexpr int N = Weights::N;
    constexpr int VECTORS = static_cast<int>(Weights::BYTES / 16);
    constexpr std::array<int, N * N> FIRST = first_slots<Weights>();
    __m128i weight[16 * VECTORS];
    for (int j = 0; j < VECTORS; ++j) {
        __m128i in[GROUP];
        for (int i = 0; i < GROUP; ++i)
            in[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(Weights::rows[codes[i]].data() + 16 * j));
        transpose_bytes(in, weight + 16 * j);
    }
    // Per channel the centre times 16 and each neighbour's difference from it.
    __m128i centre[3], difference[10][3];
    for (int c = 0; c < 3; ++c) {
        const __m128i c5 = rows.neighbour(CENTRE, c, x);
        centre[c] = _mm_slli_epi16(c5, WEIGHT_SHIFT);
        for (int k = 1; k <= 9; ++k)
            if (k != CENTRE) difference[k][c] = _mm_sub_epi16(rows.neighbour(k, c, x), c5);
    }
#pragma GCC unroll 4
    for (int r = 0; r < N; ++r) {
        __m128i words[N][4];
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            const int at = r * N + k;
            const cell_operands& ops = Weights::cells[at];
            __m128i channel[3];
            for (int c = 0; c < 3; ++c) {
                __m128i sum = centre[c];
#pragma GCC unroll 3
                for (int i = 0; i < ops.count; ++i)
                    sum = _mm_add_epi16(sum, _mm_mullo_epi16(weight[FIRST[at] + i],
                                                             difference[ops.neighbour[i]][c]));
                channel[c] = _mm_srli_epi16(sum, WEIGHT_SHIFT);
            }
            const yc_planes cell = yc_planes_of(channel[0], channel[1], channel[2]);
            interleave_planes(cell.y, cell.cb, cell.cr, words[k]);
        }
        PIXEL_YC* row = out + r * stride;
        for (int i = 0; i < GROUP; ++i)
            for (int k = 0; k < N; ++k) store_cell_word(row + N * i + k, words[k][i / 2], i % 2);
    }
}

// The codes of `count` blocks (a multiple of 16) from their patterns and
// infos: the corner tests beside the pattern, the flatness left out.
inline void codes_of(const std::uint8_t* patterns, const std::uint8_t* infos, std::uint16_t* codes,
                     int count) {
    const __m128i corners = _mm_set1_epi8(0x0F);
    for (int i = 0; i < count; i += 16) {
        const __m128i p = load_unaligned(patterns + i);
        const __m128i c = _mm_and_si128(load_unaligned(infos + i), corners);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + i), _mm_unpacklo_epi8(p, c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + i + 8), _mm_unpackhi_epi8(p, c));
    }
}

// Writers in a group of eight from which the group is written at once:
// below it, replicating the group and running the writers of its blocks
// one at a time, with the memo, costs less.
constexpr int DENSE_GROUP = 4;

// One row of blocks: `above` and `here` are the flags of the rows around
// it. Whole groups of eight blocks with room after them in their rows are
// written at once where at least DENSE_GROUP of their blocks need writers,
// else as the one-at-a-time walk writes them (walk_blocks), as are the
// row's last blocks.
template <typename Kernel, typename Sink>
void walk_blocks_in_groups(const window_for<Sink>& nb, const channel_rows& rows,
                           const std::uint8_t* above, const std::uint8_t* here, int columns,
                           memo_of<Kernel, Sink>& memo, Sink& sink) {
    using Weights = kernel_weights<Kernel>;
    constexpr int N = Kernel::N;
    alignas(16) std::uint8_t patterns[CODES_AT_ONCE], infos[CODES_AT_ONCE];
    alignas(16) std::uint16_t codes[CODES_AT_ONCE];
    static_assert(CODES_AT_ONCE % 16 == 0);
    // Groups from column 0 up to here are whole and have a cell after them.
    const int grouped = std::min(sink.whole_columns, (sink.out_w - 1) / N) / GROUP * GROUP;
    for (int from = 0; from < columns; from += CODES_AT_ONCE) {
        const int end = std::min(columns, from + CODES_AT_ONCE);
        const int count = end - from, padded = (count + 15) / 16 * 16;
        block_codes(above, here, from + ROW_PAD, count, patterns, infos);
        std::fill(patterns + count, patterns + padded, std::uint8_t{0});
        std::fill(infos + count, infos + padded, std::uint8_t{0});
        codes_of(patterns, infos, codes, padded);
        int x = from;
        for (; x + GROUP <= std::min(end, grouped); x += GROUP) {
            const int at = x - from;
            const unsigned writers =
                writer_bits_16(patterns + at / 16 * 16, infos + at / 16 * 16) >> at % 16 & 0xFFu;
            if (std::popcount(writers) >= DENSE_GROUP) {
                write_group<Weights>(rows, x, codes + at, sink.block_at(x), sink.stride);
            } else if constexpr (replicates_whole_blocks<N>) {
                replicate_then_write<Kernel>(nb, patterns, infos, from, x, GROUP, memo, sink);
            } else {
                walk_each_block<Kernel>(nb, patterns, infos, from, x, x + GROUP, memo, sink);
            }
        }
        walk_each_block<Kernel>(nb, patterns, infos, from, x, end, memo, sink);
    }
}

}  // namespace hqx
