// The hq blocks on the host's cells, eight side by side at once: each
// vector lane is one block. A group's codes select each cell's weights
// (hqx/cell_weights.h), the cells are weighted sums of the source rows'
// channel planes, and eight cells at a time convert to PIXEL_YC in
// vectors. The cost is the same for every pattern, so that no branch
// follows the picture; where few blocks of a group need writers, as in
// flat tiles, the one-at-a-time walk with its memo costs less.
#pragma once

#include <algorithm>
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

// The RGB565 values of the three source rows around a row of blocks, each
// from column -1, so that neighbour k of block x is column x + (k - 1) % 3
// of row (k - 1) / 3. A group's neighbours come from them as channel
// planes: cheaper than keeping planes of every row for the groups alone.
struct channel_rows {
    const std::uint16_t* w[3];

    channel_planes neighbour(int k, int x) const {
        return channels_of_eight(w[(k - 1) / 3] + x + (k - 1) % 3);
    }
};

inline channel_rows channel_rows_of(const source_row& above, const source_row& row,
                                    const source_row& below) {
    constexpr int FROM = ROW_PAD - 1;
    return {{above.w + FROM, row.w + FROM, below.w + FROM}};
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
        _mm_storeh_pi(reinterpret_cast<__m64*>(at), _mm_castsi128_ps(pair));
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
    const channel_planes c5 = rows.neighbour(CENTRE, x);
    const __m128i c5_planes[3] = {c5.red, c5.green, c5.blue};
    for (int c = 0; c < 3; ++c) centre[c] = _mm_slli_epi16(c5_planes[c], WEIGHT_SHIFT);
    for (int k = 1; k <= 9; ++k) {
        if (k == CENTRE) continue;
        const channel_planes n = rows.neighbour(k, x);
        const __m128i planes[3] = {n.red, n.green, n.blue};
        for (int c = 0; c < 3; ++c) difference[k][c] = _mm_sub_epi16(planes[c], c5_planes[c]);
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

// The codes of the eight blocks from `patterns` and `infos`: the corner
// tests beside the pattern, the flatness left out.
inline void codes_of_group(const std::uint8_t* patterns, const std::uint8_t* infos,
                           std::uint16_t* codes) {
    const __m128i corners = _mm_and_si128(load_low_half(infos), _mm_set1_epi8(0x0F));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(codes), _mm_unpacklo_epi8(load_low_half(patterns), corners));
}

// The writers of sixteen blocks (writer_bits_16) other than pattern 255's,
// which compute only the blends of their corner tests' outcomes, most of
// them the centre's cell: those cost less than their share of a group
// written at once.
inline unsigned costly_writer_bits(const std::uint8_t* patterns, unsigned writers) {
    const __m128i unlike_all = _mm_cmpeq_epi8(load_unaligned(patterns), _mm_set1_epi8(-1));
    return writers & ~static_cast<unsigned>(_mm_movemask_epi8(unlike_all));
}

// Costly writers in a group of eight from which the group is written at
// once: below it, replicating the group and running the writers of its
// blocks one at a time, with the memo, costs less.
constexpr int DENSE_GROUP = 4;

// Whether at least DENSE_GROUP bits are set.
constexpr bool dense(unsigned bits) {
    for (int i = 1; i < DENSE_GROUP; ++i) bits &= bits - 1;
    return bits != 0;
}

// Blocks x .. x + count - 1 (count at most 16, whole) as walk_blocks
// writes them; `writers` has bit i set when block x + i needs its writer.
template <typename Kernel, typename Sink>
inline __attribute__((always_inline)) void walk_one_at_a_time(
    const window_for<Sink>& nb, const std::uint8_t* patterns, const std::uint8_t* infos, int from,
    int x, int count, unsigned writers, memo_of<Kernel, Sink>& memo, Sink& sink) {
    if constexpr (replicates_whole_blocks<Kernel::N>) {
        replicate_then_write<Kernel>(nb, patterns, infos, from, x, count, writers, memo, sink);
    } else {
        walk_each_block<Kernel>(nb, patterns, infos, from, x, x + count, memo, sink);
    }
}

// The group of eight blocks from column x, whole and with room after it:
// at once where its costly writers are dense, else one at a time.
template <typename Kernel, typename Sink>
inline __attribute__((always_inline)) void walk_group(
    const window_for<Sink>& nb, const channel_rows& rows, const std::uint8_t* patterns,
    const std::uint8_t* infos, int from, int x, unsigned writers, unsigned costly,
    memo_of<Kernel, Sink>& memo, Sink& sink) {
    if (dense(costly)) {
        alignas(16) std::uint16_t codes[GROUP];
        codes_of_group(patterns + (x - from), infos + (x - from), codes);
        write_group<kernel_weights<Kernel>>(rows, x, codes, sink.block_at(x), sink.stride);
    } else {
        walk_one_at_a_time<Kernel>(nb, patterns, infos, from, x, GROUP, writers, memo, sink);
    }
}

// One row of blocks: `above` and `here` are the flags of the rows around
// it. Where the memo finds most blocks (block_memo::repeats) the row is
// walked one block at a time (walk_blocks). Else whole groups of eight
// blocks with room after them in their rows are written at once where at
// least DENSE_GROUP of their blocks need costly writers, and the others as
// walk_blocks writes them, as are the row's last blocks.
template <typename Kernel, typename Sink>
void walk_blocks_in_groups(const window_for<Sink>& nb, const channel_rows& rows,
                           const std::uint8_t* above, const std::uint8_t* here, int columns,
                           memo_of<Kernel, Sink>& memo, Sink& sink) {
    if (memo.repeats()) {
        walk_blocks<Kernel>(nb, above, here, columns, memo, sink);
        return;
    }
    // The codes of sixteen blocks are read from a group's first: eight
    // more than the blocks at once, 0 beyond the row's.
    alignas(16) std::uint8_t patterns[CODES_AT_ONCE + GROUP], infos[CODES_AT_ONCE + GROUP];
    // Groups from column 0 up to here are whole and have a cell after them.
    const int grouped =
        std::min(sink.whole_columns, (sink.out_w - 1) / Kernel::N) / GROUP * GROUP;
    for (int from = 0; from < columns; from += CODES_AT_ONCE) {
        const int end = std::min(columns, from + CODES_AT_ONCE);
        const int count = end - from;
        block_codes(above, here, from + ROW_PAD, count, patterns, infos);
        std::fill(patterns + count, patterns + CODES_AT_ONCE + GROUP, std::uint8_t{0});
        std::fill(infos + count, infos + CODES_AT_ONCE + GROUP, std::uint8_t{0});
        const int limit = std::min(end, grouped);
        int x = from;
        for (; x + 2 * GROUP <= limit; x += 2 * GROUP) {
            const unsigned writers = writer_bits_16(patterns + (x - from), infos + (x - from));
            const unsigned costly = costly_writer_bits(patterns + (x - from), writers);
            if (!dense(costly & 0xFFu) && !dense(costly >> GROUP)) {
                walk_one_at_a_time<Kernel>(nb, patterns, infos, from, x, 2 * GROUP, writers, memo, sink);
                continue;
            }
            for (int half = 0; half < 2; ++half)
                walk_group<Kernel>(nb, rows, patterns, infos, from, x + GROUP * half,
                                   writers >> GROUP * half & 0xFFu, costly >> GROUP * half & 0xFFu,
                                   memo, sink);
        }
        if (x + GROUP <= limit) {
            const unsigned writers = writer_bits_16(patterns + (x - from), infos + (x - from)) & 0xFFu;
            walk_group<Kernel>(nb, rows, patterns, infos, from, x, writers,
                               costly_writer_bits(patterns + (x - from), writers), memo, sink);
            x += GROUP;
        }
        walk_each_block<Kernel>(nb, patterns, infos, from, x, end, memo, sink);
    }
}

}  // namespace hqx
