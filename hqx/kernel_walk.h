// The frame walk shared by the hq kernels, and the code that each kernel's
// rule table compiles into.
//
// The walk goes through the picture one row of blocks at a time and keeps
// three source rows worked out into per-pixel values (hqx/row_pass.h): the
// RGB565 value, the colour in lanes, the colour as an output cell and the
// Y, U and V bytes. Each row is worked out once and read by the three rows
// of blocks around it. Each Diff between two neighbouring pixels is computed once, in
// a pass over a row and the row below it, and read by both pixels whose
// pattern it belongs to and by the corner tests that compare the same two
// pixels. A block's pattern then selects the function of its case group,
// compiled from the kernel's table, which fills the block's cells.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "frame/geometry.h"
#include "frame/sse2.h"
#include "hqx/block_memo.h"
#include "hqx/primitives.h"
#include "hqx/row_pass.h"
#include "hqx/rule_table.h"

// The cells of a block are inlined into its writer, which the compiler
// would otherwise leave as calls for the larger blocks.
#define HQX_CELL_INLINE inline __attribute__((always_inline))

namespace hqx {

// The pattern of the pixel at index `at` of a row: `above` holds the flags
// of the row above against this row, `here` those of this row against the
// row below. w1 is the above-left pixel's Diff below right, w2 the above
// pixel's Diff below, w3 the above-right pixel's Diff below left, w4 the
// left pixel's Diff right.
inline unsigned pattern_at(const std::uint8_t* above, const std::uint8_t* here, int at) {
    return (here[at] & 0xF0u) | ((here[at - 1] & DIFF_RIGHT) >> 1) |
           ((above[at - 1] & DIFF_BELOW_RIGHT) >> 7) | ((above[at] & DIFF_BELOW) >> 5) |
           ((above[at + 1] & DIFF_BELOW_LEFT) >> 3);
}

// The four corner tests of the pixel at `at`, bit t - 1 for corner_test t:
// Diff(w4, w2) is the above pixel's Diff below left, Diff(w2, w6) its Diff
// below right, Diff(w8, w4) the left pixel's Diff below right and
// Diff(w6, w8) the right pixel's Diff below left.
inline unsigned corners_at(const std::uint8_t* above, const std::uint8_t* here, int at) {
    return ((above[at] & DIFF_BELOW_LEFT) >> 5) | ((above[at] & DIFF_BELOW_RIGHT) >> 6) |
           ((here[at - 1] & DIFF_BELOW_RIGHT) >> 5) | ((here[at + 1] & DIFF_BELOW_LEFT) >> 2);
}

// True when the four edge neighbours are the centre's RGB565 value: the
// pattern is then one of the group without a differing edge neighbour,
// whose every cell blends only the centre and those four, so that the
// whole block is the centre's colour and the table need not run.
inline bool flat_at(const std::uint8_t* above, const std::uint8_t* here, int at) {
    constexpr unsigned BOTH = SAME_RIGHT | SAME_BELOW;
    return (((here[at - 1] & SAME_RIGHT) | (above[at] & SAME_BELOW)) & here[at]) == BOTH;
}

// A block's flatness beside its corner tests in its info byte.
constexpr unsigned FLAT_BLOCK = 0x10;

// Pattern and info (corners_at, FLAT_BLOCK when flat_at) of the pixels at
// indices from .. from + count - 1 of a row.
inline void block_codes_plain(const std::uint8_t* above, const std::uint8_t* here, int from,
                              int count, std::uint8_t* patterns, std::uint8_t* infos) {
    for (int i = 0; i < count; ++i) {
        const int at = from + i;
        patterns[i] = static_cast<std::uint8_t>(pattern_at(above, here, at));
        infos[i] = static_cast<std::uint8_t>(corners_at(above, here, at) |
                                             (flat_at(above, here, at) ? FLAT_BLOCK : 0u));
    }
}

// The same for sixteen pixels at once. SSE2 shifts 16-bit lanes only:
// each byte is masked to its one bit before the shift, which then moves
// that bit within its own byte.
inline void block_codes_16(const std::uint8_t* above, const std::uint8_t* here, int at,
                           std::uint8_t* patterns, std::uint8_t* infos) {
    auto bit = [](__m128i v, unsigned b) {
        return _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(b)));
    };
    const __m128i left = load_unaligned(here + at - 1), centre = load_unaligned(here + at),
                  right = load_unaligned(here + at + 1);
    const __m128i above_left = load_unaligned(above + at - 1), up = load_unaligned(above + at),
                  above_right = load_unaligned(above + at + 1);
    const __m128i pattern = _mm_or_si128(
        _mm_or_si128(bit(centre, 0xF0), _mm_srli_epi16(bit(left, DIFF_RIGHT), 1)),
        _mm_or_si128(_mm_or_si128(_mm_srli_epi16(bit(above_left, DIFF_BELOW_RIGHT), 7),
                                  _mm_srli_epi16(bit(up, DIFF_BELOW), 5)),
                     _mm_srli_epi16(bit(above_right, DIFF_BELOW_LEFT), 3)));
    const __m128i corners = _mm_or_si128(
        _mm_or_si128(_mm_srli_epi16(bit(up, DIFF_BELOW_LEFT), 5),
                     _mm_srli_epi16(bit(up, DIFF_BELOW_RIGHT), 6)),
        _mm_or_si128(_mm_srli_epi16(bit(left, DIFF_BELOW_RIGHT), 5),
                     _mm_srli_epi16(bit(right, DIFF_BELOW_LEFT), 2)));
    constexpr unsigned BOTH = SAME_RIGHT | SAME_BELOW;
    const __m128i same = _mm_and_si128(_mm_or_si128(bit(left, SAME_RIGHT), bit(up, SAME_BELOW)),
                                       centre);
    const __m128i flat = bit(_mm_cmpeq_epi8(bit(same, BOTH), _mm_set1_epi8(BOTH)), FLAT_BLOCK);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(patterns), pattern);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(infos), _mm_or_si128(corners, flat));
}

// Reads the flags at indices from - 1 .. from + count only.
inline void block_codes(const std::uint8_t* above, const std::uint8_t* here, int from, int count,
                        std::uint8_t* patterns, std::uint8_t* infos) {
    int i = 0;
    for (; i + 16 <= count; i += 16) block_codes_16(above, here, from + i, patterns + i, infos + i);
    block_codes_plain(above, here, from + i, count - i, patterns + i, infos + i);
}

// The neighbourhood of the blocks of one row: rows above, centre and below,
// from column -1, so that neighbour k of block x is column x + (k - 1) % 3
// of row (k - 1) / 3. Value is the type of the source values that the
// rows are worked out from and that key the memo.
template <typename Value>
struct window {
    const std::uint64_t* wide[3];
    const std::uint64_t* cell[3];
    const Value* w[3];

    const std::uint64_t* wide_at(int k, int x) const { return &wide[(k - 1) / 3][x + (k - 1) % 3]; }
    const std::uint64_t* cell_at(int k, int x) const { return &cell[(k - 1) / 3][x + (k - 1) % 3]; }
    auto key_of(int x) const { return memo_key_of(w[0] + x, w[1] + x, w[2] + x); }
};

// The window of a sink's rows.
template <typename Sink>
using window_for = window<typename Sink::value_type>;

// A colour's lanes or a cell come from their words in a source row into a
// vector's low eight bytes (load_low_half): the cells of a block are worked
// out in vectors, as a 32-bit build would hold their words in pairs of its
// few registers.

// Lanes times a weight, each 16-bit lane on its own: weighted sums of
// colour lanes stay below 2^16.
template <int WEIGHT>
HQX_CELL_INLINE __m128i weighted(__m128i lanes) {
    if constexpr (WEIGHT == 1) {
        return lanes;
    } else if constexpr (WEIGHT == 2) {
        return _mm_add_epi16(lanes, lanes);
    } else {
        return _mm_mullo_epi16(lanes, _mm_set1_epi16(WEIGHT));
    }
}

// A blend's colour in lanes, each 0..255 as its operands' are (the
// weights sum to the shift's power of two); a two-operand primitive has no
// third operand (B.c is 0). A copy's lanes are its neighbour's.
template <blend B, typename Window>
HQX_CELL_INLINE __m128i lanes_of(const Window& nb, int x) {
    if constexpr (B.op == primitive::copy) {
        return load_low_half(nb.wide_at(B.a, x));
    } else {
        constexpr lane_weights W = weights_of(B.op);
        static_assert(W.shift <= 8, "a lane's low byte comes from its own bits");
        __m128i sum = _mm_add_epi16(weighted<W.a>(load_low_half(nb.wide_at(B.a, x))),
                                    weighted<W.b>(load_low_half(nb.wide_at(B.b, x))));
        if constexpr (B.c != 0)
            sum = _mm_add_epi16(sum, weighted<W.c>(load_low_half(nb.wide_at(B.c, x))));
        return _mm_srli_epi16(sum, W.shift);
    }
}

// Every corner test's outcome as a mask, all ones when it reports a
// difference, for each value of the four tests (bit t - 1 for test t).
constexpr auto CORNER_MASKS = [] {
    std::array<std::array<std::uint64_t, 4>, 16> masks{};
    for (unsigned corners = 0; corners < 16; ++corners)
        for (unsigned t = 0; t < 4; ++t) masks[corners][t] = (corners >> t & 1u) != 0 ? ~0ull : 0;
    return masks;
}();

// Either of two values without a branch, as the tests' outcomes follow the
// picture and cannot be predicted: `a` where the mask is set.
HQX_CELL_INLINE __m128i choose(__m128i mask, __m128i a, __m128i b) {
    return _mm_xor_si128(b, _mm_and_si128(_mm_xor_si128(a, b), mask));
}

// A cell's value: a copy takes the neighbour's cell, worked out with its
// row; a tested cell chooses between its outcomes' lanes before the one
// conversion, or between two cells when both outcomes are copies.
template <typename Sink, cell_rule R>
HQX_CELL_INLINE __m128i cell_value(const window_for<Sink>& nb, int x, unsigned corners) {
    constexpr blend D = R.differ, A = R.alike;
    if constexpr (R.test == corner_test::none && D.op == primitive::copy) {
        return load_low_half(nb.cell_at(D.a, x));
    } else if constexpr (R.test == corner_test::none) {
        return Sink::cell_of_lanes(lanes_of<D>(nb, x));
    } else {
        const __m128i differs = load_low_half(&CORNER_MASKS[corners][static_cast<int>(R.test) - 1]);
        if constexpr (D.op == primitive::copy && A.op == primitive::copy) {
            return choose(differs, load_low_half(nb.cell_at(D.a, x)),
                          load_low_half(nb.cell_at(A.a, x)));
        } else {
            return Sink::cell_of_lanes(choose(differs, lanes_of<D>(nb, x), lanes_of<A>(nb, x)));
        }
    }
}

// Kernel: a type with `static constexpr int N` and
// `static constexpr pattern_table<N> table`.
template <typename Kernel, int P>
struct pattern_rules {
    static constexpr rule_set<Kernel::N> rules = Kernel::table.rules[P];
};

// A rule set with the corner tests' outcomes known (bit t - 1 of CORNERS
// for test t): each tested cell fixed to the blend its outcome selects.
template <int N>
constexpr rule_set<N> settled(const rule_set<N>& rules, unsigned corners) {
    rule_set<N> fixed_rules = rules;
    for (cell_rule& r : fixed_rules) {
        if (r.test == corner_test::none) continue;
        const bool differs = (corners >> (static_cast<int>(r.test) - 1) & 1u) != 0;
        r = fixed(differs ? r.differ : r.alike);
    }
    return fixed_rules;
}

template <typename Kernel, int P, unsigned CORNERS>
struct settled_rules {
    static constexpr rule_set<Kernel::N> rules = settled<Kernel::N>(Kernel::table.rules[P], CORNERS);
};

// Fills the block of column x by the rule set of Rules (pattern_rules or
// settled_rules) into rows `stride` cells apart, a row at a time.
template <typename Kernel, typename Sink, typename Rules, std::size_t... Cell>
void write_cells(const window_for<Sink>& nb, int x, unsigned corners, typename Sink::cell_type* out,
                 std::ptrdiff_t stride, std::index_sequence<Cell...>) {
    constexpr int N = Kernel::N;
    const __m128i cells[N * N] = {cell_value<Sink, Rules::rules[Cell]>(nb, x, corners)...};
    for (int r = 0; r < N; ++r) Sink::template store_row<N>(out + r * stride, cells + r * N);
}

template <typename Kernel, typename Sink, typename Rules>
void write_block(const window_for<Sink>& nb, int x, unsigned corners, typename Sink::cell_type* out,
                 std::ptrdiff_t stride) {
    write_cells<Kernel, Sink, Rules>(nb, x, corners, out, stride,
                                     std::make_index_sequence<Kernel::N * Kernel::N>());
}

template <typename Sink>
using block_writer = void (*)(const window_for<Sink>&, int, unsigned, typename Sink::cell_type*,
                              std::ptrdiff_t);

// The first pattern of P's case group: patterns of one group share their
// rule set, and so one compiled block writer.
template <typename Kernel>
constexpr int group_representative(int p) {
    return Kernel::table.group[p];
}

template <typename Kernel, typename Sink, std::size_t... P>
constexpr std::array<block_writer<Sink>, 256> make_block_writers(std::index_sequence<P...>) {
    return {&write_block<Kernel, Sink,
                         pattern_rules<Kernel, group_representative<Kernel>(static_cast<int>(P))>>...};
}

// Pattern 255, the block unlike all its neighbours, has a writer for each
// outcome of its four corner tests, which computes only the blends that
// outcome selects: in noisy pictures it is the most common pattern that
// needs a writer.
template <typename Kernel, typename Sink, std::size_t... C>
constexpr std::array<block_writer<Sink>, 16> make_unlike_all_writers(std::index_sequence<C...>) {
    return {&write_block<Kernel, Sink, settled_rules<Kernel, 255, static_cast<unsigned>(C)>>...};
}

template <typename Kernel, typename Sink>
struct block_writers {
    static constexpr std::array<block_writer<Sink>, 256> table =
        make_block_writers<Kernel, Sink>(std::make_index_sequence<256>());
    static constexpr std::array<block_writer<Sink>, 16> unlike_all =
        make_unlike_all_writers<Kernel, Sink>(std::make_index_sequence<16>());
};

// Pattern 255 with all four corner tests reporting a difference: in every
// kernel each cell of such a block copies the centre, so that the block is
// filled with the centre's cell without its writer. In noisy pictures most
// blocks are such blocks.
constexpr unsigned EVERY_NEIGHBOUR_DIFFERS = 0xFF;
constexpr unsigned EVERY_CORNER_DIFFERS = 0xF;

inline bool centre_block(unsigned pattern, unsigned info) {
    return pattern == EVERY_NEIGHBOUR_DIFFERS && info == EVERY_CORNER_DIFFERS;
}

// The column after the run of flat blocks that starts with the flat block
// of column x; `infos` are the codes of columns from `from` on, up to
// column `end`. The run is of one colour: a flat block has its left
// neighbour's RGB565 value.
inline int flat_run_end(const std::uint8_t* infos, int from, int x, int end) {
    int next = x + 1;
    while (next < end && (infos[next - from] & FLAT_BLOCK) != 0) ++next;
    return next;
}

// A whole block of N rows of N cells into the image, its rows unrolled.
template <int N, typename Sink, std::size_t... Row>
void copy_rows(Sink& sink, int x, const typename Sink::cell_type* cells,
               std::index_sequence<Row...>) {
    (std::memcpy(sink.block_at(x) + Row * sink.stride, cells + Row * N,
                 N * sizeof(typename Sink::cell_type)),
     ...);
}

template <int N, typename Sink>
void copy_block(Sink& sink, int x, const typename Sink::cell_type* cells) {
    copy_rows<N>(sink, x, cells, std::make_index_sequence<N>());
}

// Blocks whose codes are worked out at once.
constexpr int CODES_AT_ONCE = 128;

template <typename Kernel, typename Sink>
using memo_of = block_memo<typename Sink::cell_type, Kernel::N,
                           decltype(window_for<Sink>{}.key_of(0))>;

// A block needs its writer unless it is flat or a centre block: both are
// the centre's cell throughout.
inline bool needs_writer(unsigned pattern, unsigned info) {
    return (info & FLAT_BLOCK) == 0 && !centre_block(pattern, info);
}

// Bit i set when the block of codes i of the sixteen from `at` needs its
// writer.
inline unsigned writer_bits_16(const std::uint8_t* patterns, const std::uint8_t* infos) {
    auto bytes = [](unsigned b) { return _mm_set1_epi8(static_cast<char>(b)); };
    const __m128i pattern = load_unaligned(patterns), info = load_unaligned(infos);
    const __m128i centre = _mm_and_si128(_mm_cmpeq_epi8(pattern, bytes(EVERY_NEIGHBOUR_DIFFERS)),
                                         _mm_cmpeq_epi8(info, bytes(EVERY_CORNER_DIFFERS)));
    const __m128i flat = _mm_cmpeq_epi8(_mm_and_si128(info, bytes(FLAT_BLOCK)), bytes(FLAT_BLOCK));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(centre, flat))) & 0xFFFFu;
}

// Bit i set when the block of codes i of the `count` (at most 16) from
// `at` needs its writer.
inline unsigned writer_bits(const std::uint8_t* patterns, const std::uint8_t* infos, int count) {
    if (count == 16) return writer_bits_16(patterns, infos);
    unsigned bits = 0;
    for (int i = 0; i < count; ++i)
        if (needs_writer(patterns[i], infos[i])) bits |= 1u << i;
    return bits;
}

// The writer of a block that needs one, into rows `stride` cells apart.
template <typename Kernel, typename Sink>
void write_block_of(const window_for<Sink>& nb, int x, unsigned pattern, unsigned info,
                    typename Sink::cell_type* out, std::ptrdiff_t stride) {
    const block_writer<Sink> write = pattern == EVERY_NEIGHBOUR_DIFFERS
                                         ? block_writers<Kernel, Sink>::unlike_all[info]
                                         : block_writers<Kernel, Sink>::table[pattern];
    write(nb, x, info, out, stride);
}

// A whole block that needs its writer. Blocks other than pattern 255's
// come from the memo while it is in use: pattern 255 is noise, where blocks
// seldom repeat.
template <typename Kernel, typename Sink>
inline __attribute__((always_inline)) void write_whole_block(const window_for<Sink>& nb, int x,
                                                             unsigned pattern, unsigned info,
                                                             memo_of<Kernel, Sink>& memo, Sink& sink) {
    if (pattern == EVERY_NEIGHBOUR_DIFFERS || !memo.in_use()) {
        write_block_of<Kernel, Sink>(nb, x, pattern, info, sink.block_at(x), sink.stride);
        return;
    }
    auto write_aside = [&](typename Sink::cell_type* cells) {
        write_block_of<Kernel, Sink>(nb, x, pattern, info, cells, Kernel::N);
    };
    copy_block<Kernel::N>(sink, x, memo.block(nb.key_of(x), write_aside));
}

// Blocks of columns from .. end - 1, codes from column `from` on, one at a
// time: runs of flat blocks in one go, centre blocks filled with the
// centre's cell, the others by their writers. A block cut by the capacity
// is made whole aside and stored cut. Inlined into the row's walk, so that
// the walk's values stay in registers through the loop.
template <typename Kernel, typename Sink>
inline __attribute__((always_inline)) void walk_each_block(const window_for<Sink>& nb,
                                                           const std::uint8_t* patterns,
                                                           const std::uint8_t* infos, int from,
                                                           int x, int end,
                                                           memo_of<Kernel, Sink>& memo,
                                                           Sink& sink) {
    const int whole_columns = sink.whole_columns;
    for (; x < end; ++x) {
        const unsigned info = infos[x - from];
        if ((info & FLAT_BLOCK) != 0) {
            const int run_end = flat_run_end(infos, from, x, end);
            sink.flat_run(x, run_end - x, nb.cell[1][x + 1]);
            x = run_end - 1;
            continue;
        }
        // Without FLAT_BLOCK the info is the corner tests alone.
        const unsigned pattern = patterns[x - from];
        if (centre_block(pattern, info)) {
            const std::uint64_t cell = nb.cell[1][x + 1];
            if (x < whole_columns) {
                sink.fill_block(x, cell);
            } else {
                sink.flat_run(x, 1, cell);
            }
            continue;
        }
        if (x < whole_columns) {
            write_whole_block<Kernel>(nb, x, pattern, info, memo, sink);
        } else {
            typename Sink::cell_type block[Kernel::N * Kernel::N];
            write_block_of<Kernel, Sink>(nb, x, pattern, info, block, Kernel::N);
            sink.store_cut(x, block);
        }
    }
}

// Kernels whose whole blocks are first all stored as the centre's cell,
// the row's cells replicated, and then overwritten by their writers where
// they need one: the walk then has no branch per block, which pictures
// full of edges cannot predict, but stores the writers' blocks twice. A
// 4x block is sixteen cells, too many to store twice, so that hq4x stores
// each block once.
template <int N>
constexpr bool replicates_whole_blocks = N < 4;

// Whole blocks of columns at .. at + count - 1 (at most 16), codes from
// column `from` on: every block stored as the centre's cell, as the row's
// cells replicated, then the blocks that need writers overwritten by them,
// found from their bits without a branch per block.
// `writers` has bit i set when block at + i needs its writer.
template <typename Kernel, typename Sink>
void replicate_then_write(const window_for<Sink>& nb, const std::uint8_t* patterns,
                          const std::uint8_t* infos, int from, int at, int count, unsigned writers,
                          memo_of<Kernel, Sink>& memo, Sink& sink) {
    sink.replicate_cells(at, count, nb.cell[1] + at + 1);
    for (; writers != 0; writers &= writers - 1) {
        const int x = at + std::countr_zero(writers);
        write_whole_block<Kernel>(nb, x, patterns[x - from], infos[x - from], memo, sink);
    }
}

// One row of blocks: `above` and `here` are the flags of the rows around it.
// sink.flat_run(x, count, cell) stores `count` blocks of one cell from
// column x; sink.fill_block(x, cell) stores the whole block x of one cell;
// sink.replicate_cells(x, count, cells) stores whole blocks x .. x +
// count - 1, each of one cell of cells[0..count); other blocks go straight
// to sink.block_at(x) for x < sink.whole_columns (set by start_row), else
// through sink.store_cut(x, cells).
template <typename Kernel, typename Sink>
void walk_blocks(const window_for<Sink>& nb, const std::uint8_t* above, const std::uint8_t* here,
                 int columns, memo_of<Kernel, Sink>& memo, Sink& sink) {
    std::uint8_t patterns[CODES_AT_ONCE], infos[CODES_AT_ONCE];
    for (int from = 0; from < columns; from += CODES_AT_ONCE) {
        const int end = std::min(columns, from + CODES_AT_ONCE);
        block_codes(above, here, from + ROW_PAD, end - from, patterns, infos);
        int x = from;
        if constexpr (replicates_whole_blocks<Kernel::N>) {
            const int whole_end = std::clamp(sink.whole_columns, from, end);
            for (; x < whole_end; x += 16) {
                const int count = std::min(16, whole_end - x);
                replicate_then_write<Kernel>(nb, patterns, infos, from, x, count,
                                             writer_bits(patterns + (x - from), infos + (x - from), count),
                                             memo, sink);
            }
            x = whole_end;
        }
        walk_each_block<Kernel>(nb, patterns, infos, from, x, end, memo, sink);
    }
}

template <typename Row>
auto window_of(const Row& above, const Row& row, const Row& below) {
    constexpr int FROM = ROW_PAD - 1;
    using value = std::remove_pointer_t<decltype(row.w)>;
    return window<value>{{above.wide + FROM, row.wide + FROM, below.wide + FROM},
                         {above.cell + FROM, row.cell + FROM, below.cell + FROM},
                         {above.w + FROM, row.w + FROM, below.w + FROM}};
}

// The walk over block rows block_rows.first .. block_rows.last - 1, each of
// `columns` blocks, of a picture `width` by `height` (block_rows.last <=
// height, columns <= width): beyond the top and bottom edges the edge row
// stands in. The sink works its rows out (Sink::work_out_row) and compares
// them (Sink::compare_rows). load(y, w, count) stores the first `count`
// source values of picture row y at w[0..count); sink.start_row(j) comes
// before the blocks of row j and sink.end_row(j) after them, and
// walk_row(j, above, row, below, flags_above, flags_here) writes them from
// the worked-out rows around it and their flags.
template <typename Sink, typename Rows, typename Load, typename WalkRow>
void walk_picture(const Rows& s, int width, int height, int columns, row_band block_rows,
                  Load load, Sink& sink, WalkRow&& walk_row) {
    if (columns <= 0 || block_rows.first >= block_rows.last) return;
    auto work_out = [&](int slot, int y) {
        const int row = std::min(std::max(y, 0), height - 1);
        Sink::work_out_row(s.rows[slot], columns, width,
                           [&](typename Sink::value_type* w, int count) { load(row, w, count); });
    };
    // Picture row y lives in slot (y + 3) % 3, row -1 in slot 2.
    auto slot_of = [](int y) { return (y + 3) % 3; };
    const int first = block_rows.first;
    work_out(slot_of(first - 1), first - 1);
    work_out(slot_of(first), first);
    Sink::compare_rows(s.rows[slot_of(first - 1)], s.rows[slot_of(first)], s.flags[first % 2],
                       columns);
    for (int j = first; j < block_rows.last; ++j) {
        const std::uint8_t* above = s.flags[j % 2];
        std::uint8_t* here = s.flags[(j + 1) % 2];
        work_out(slot_of(j + 1), j + 1);
        Sink::compare_rows(s.rows[slot_of(j)], s.rows[slot_of(j + 1)], here, columns);
        sink.start_row(j);
        walk_row(j, s.rows[slot_of(j - 1)], s.rows[slot_of(j)], s.rows[slot_of(j + 1)], above, here);
        sink.end_row(j);
    }
}

// A row walk with the memo of blocks written before, from the memory of
// the walk's rows `s`: after the memo's start of row j, walk(above, row,
// below, flags_above, flags_here, columns, memo, sink) writes its blocks.
template <typename Kernel, typename Sink, typename Rows, typename Walk>
auto memo_row_walk(const Rows& s, int columns, Sink& sink, Walk walk) {
    return [memo = memo_of<Kernel, Sink>(s.memo), columns, &sink, walk](
               int j, const auto& above, const auto& row, const auto& below,
               const std::uint8_t* flags_above, const std::uint8_t* flags_here) mutable {
        memo.start_row(j);
        walk(above, row, below, flags_above, flags_here, columns, memo, sink);
    };
}

// The row walk of the rule table's block writers, one block at a time.
template <typename Kernel, typename Sink, typename Rows>
auto block_writers_walk(const Rows& s, int columns, Sink& sink) {
    return memo_row_walk<Kernel>(s, columns, sink,
                                 [](const auto& above, const auto& row, const auto& below,
                                    const std::uint8_t* flags_above, const std::uint8_t* flags_here,
                                    int columns, auto& memo, Sink& sink) {
                                     walk_blocks<Kernel>(window_of(above, row, below), flags_above,
                                                         flags_here, columns, memo, sink);
                                 });
}

}  // namespace hqx
