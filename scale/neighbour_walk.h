// The frame walk of the Scale rules. Each source row is replicated N
// times (the block of every pixel whose guard holds: all its cells the
// centre), and the cells of the other blocks that differ from the centre
// are stored over it, cut at the capacity. Eight pixels at a time the
// rule's equalities are tested in SSE2 lanes; the first pixel and the
// row's tail go one by one, skipping the lane test where a guard pair is
// identical.
//
// An identical guard pair gives the centre block under any tolerances:
// it is an equal pair under tolerances of 0 and more, and under a negative
// tolerance no pair is equal, which gives the centre block too.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "frame/geometry.h"
#include "frame/kernel.h"
#include "frame/pixel_yc.h"
#include "frame/sse2.h"
#include "frame/yc_store.h"
#include "scale/replicate_row.h"
#include "scale/yc_cells.h"
#include "scale/yc_equal.h"

// Neighbourhood A..I, row-major, as cell words.
struct neighbourhood {
    std::uint64_t v[9];
};

// Output block, row-major, as cell words.
template <int N>
struct cell_block {
    std::uint64_t v[N * N];
};

// The source rows above, at and below one row of the picture.
template <typename Pixel>
struct source_rows {
    const Pixel* row[3];
    int w;
};

template <typename Cells>
neighbourhood read_clamped(const source_rows<typename Cells::pixel>& s, int x) {
    const int cols[3] = {std::max(x - 1, 0), x, std::min(x + 1, s.w - 1)};
    neighbourhood n;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) n.v[3 * r + k] = Cells::word(s.row[r][cols[k]]);
    return n;
}

// For 1 <= x <= w - 3, where no pixel read is its row's last.
template <typename Cells>
neighbourhood read_wide(const source_rows<typename Cells::pixel>& s, int x) {
    neighbourhood n;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) n.v[3 * r + k] = Cells::word_in_row(s.row[r] + x - 1 + k);
    return n;
}

inline bool guard_identical(const neighbourhood& n) {
    return identical(n.v[1], n.v[7]) || identical(n.v[3], n.v[5]);
}

// The block's cells that differ from the centre, into rows out[0..rows)
// from column ox, where the replicated row holds the centre.
template <typename Cells, int N>
void patch_block(typename Cells::pixel* const* out, int rows, int ox, int out_w,
                 const cell_block<N>& b, std::uint64_t centre) {
    const int cols = std::min(N, out_w - ox);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k)
            if (!identical(b.v[N * r + k], centre)) Cells::store(out[r] + ox + k, b.v[N * r + k]);
}

// The output rows of one source row, and how many of them lie inside the
// capacity; the rows after those repeat the last one inside, so that
// replicated cells can go to all N rows.
template <int N, typename Pixel>
struct block_rows {
    Pixel* out[N];
    int rows, out_w;
};

template <typename Cells, int N, typename Block>
void patch_pixel(const source_rows<typename Cells::pixel>& s,
                 const block_rows<N, typename Cells::pixel>& o, int x, Block block) {
    const neighbourhood n = x >= 1 && x + 2 < s.w ? read_wide<Cells>(s, x) : read_clamped<Cells>(s, x);
    if (!guard_identical(n)) patch_block<Cells, N>(o.out, o.rows, N * x, o.out_w, block(n), n.v[4]);
}

// Bit 3k for each pixel k of eight: the first bit of its three in a mask
// of 24 16-bit words, one bit a word. The masks are 32-bit words, which a
// 32-bit build tests and scans in one register.
constexpr std::uint32_t EIGHT_PIXEL_BITS = 0x249249u;

// The tolerances of the 16-bit words of eight cells (three vectors, the
// channels y, cb, cr repeating), each 0 to 65535; `any_equal` is false
// when a tolerance below 0 makes every pair unequal.
struct group_tolerance {
    __m128i words[3];
    bool any_equal;
};

inline group_tolerance group_tolerance_of(const yc_tolerance& t) {
    group_tolerance g;
    int channel[3];
    g.any_equal = true;
    for (int c = 0; c < 3; ++c) {
        channel[c] = static_cast<int>(t.lanes >> 21 * c & 0x1FFFFF) - (1 << 20);
        g.any_equal = g.any_equal && channel[c] >= 0;
    }
    alignas(16) std::uint16_t words[24];
    for (int k = 0; k < 24; ++k) words[k] = static_cast<std::uint16_t>(std::max(channel[k % 3], 0));
    for (int v = 0; v < 3; ++v) g.words[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(words + 8 * v));
    return g;
}

// The excesses of eight cells' distances over the tolerances (three
// vectors of 16-bit words, as the cells lie in memory): |a - b| is
// max - min as an unsigned 16-bit value; it is within the tolerance where
// subtracting the tolerance with unsigned saturation leaves 0.
struct cell_excess {
    __m128i words[3];
};

inline cell_excess excess_of(const PIXEL_YC* a, const PIXEL_YC* b, const group_tolerance& t) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    cell_excess e;
    for (int k = 0; k < 3; ++k) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + 16 * k));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + 16 * k));
        const __m128i distance = _mm_sub_epi16(_mm_max_epi16(va, vb), _mm_min_epi16(va, vb));
        e.words[k] = _mm_subs_epu16(distance, t.words[k]);
    }
    return e;
}

// Two tests on eight cells each: bit 3k of `first` where the first test's
// cells k are equal, of `second` where the second's are.
struct test_pair {
    std::uint32_t first, second;
};

// A cell is equal where all three of its words are. The excesses are
// packed to bytes with signed saturation, which keeps 0 and only 0 at 0,
// so that byte masks give one bit a word; the tests' last vectors share
// one mask, whose high byte, shifted to bits 24..31, is not read for the
// first test.
inline test_pair equal_cell_pairs(const cell_excess& first, const cell_excess& second) {
    auto zero_words = [](__m128i low, __m128i high) {
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packs_epi16(low, high), _mm_setzero_si128())));
    };
    const std::uint32_t tails = zero_words(first.words[2], second.words[2]);
    auto cells = [](std::uint32_t words) { return words & words >> 1 & words >> 2 & EIGHT_PIXEL_BITS; };
    return {cells(zero_words(first.words[0], first.words[1]) | tails << 16),
            cells(zero_words(second.words[0], second.words[1]) | (tails >> 8) << 16)};
}

// Both tests of a pair kept only where `cells` has bit 3k.
inline test_pair within(test_pair pair, std::uint32_t cells) {
    return {pair.first & cells, pair.second & cells};
}

// The cells (x + k)·N + column of an output row, for each bit 3k of
// `where`, from from[k]. Bit 3k is also the offset of cell k's bytes in
// halves of a cell: 2·3k bytes into `from`, 2N·3k bytes into `out`.
inline void store_where(std::uint32_t where, PIXEL_YC* out, int n, const PIXEL_YC* from) {
    auto* to = reinterpret_cast<unsigned char*>(out);
    const auto* source = reinterpret_cast<const unsigned char*>(from);
    for (; where != 0; where &= where - 1) {
        const int bit = std::countr_zero(where);
        std::memcpy(to + 2 * n * bit, source + 2 * bit, sizeof(PIXEL_YC));
    }
}

// The eight pixels from x (1 <= x, x + 9 <= w, N·(x + 8) <= out_w) as seen
// by a group rule: the rows from column x, the equality of two of the
// nine neighbours (0 to 8, A to I) as bits 3k, two such tests at a time,
// and the output rows.
struct pixel_group {
    const PIXEL_YC* row[3];  // neighbour 3r of pixel x, the column left of it
    const group_tolerance* t;

    // Neighbour j of pixel x.
    const PIXEL_YC* at(int j) const { return row[j / 3] + j % 3; }
    // Neighbours a and b, and c and d.
    test_pair equal_pairs(int a, int b, int c, int d) const {
        return equal_cell_pairs(excess_of(at(a), at(b), *t), excess_of(at(c), at(d), *t));
    }
};

inline pixel_group group_at(const source_rows<PIXEL_YC>& s, int x, const group_tolerance& t) {
    pixel_group p;
    for (int r = 0; r < 3; ++r) p.row[r] = s.row[r] + x - 1;
    p.t = &t;
    return p;
}

// block(neighbourhood) gives the output block of one source pixel whose
// guard pair is not identical; group(pixel_group, out, rows) stores the
// cells of eight pixels' blocks that take a neighbour, into the output
// rows from the first pixel's block, when a tolerance lets pairs be equal.
// The output rows of source row y that lie in the band go to the
// destination; the block's other rows to the worker's edge rows.
template <int N, typename Job, typename Pixel>
block_rows<N, Pixel> rows_of_block(const Job& job, row_band band, Pixel* edge_rows, int y,
                                   int out_w) {
    const frame_geometry& g = job.g;
    block_rows<N, Pixel> o;
    o.rows = std::min(N, g.max_h - N * y);
    o.out_w = out_w;
    for (int r = 0; r < o.rows; ++r) {
        const int oy = N * y + r;
        o.out[r] = oy >= band.first && oy < band.last ? pixel_at(job.dst, g.max_w, 0, oy)
                                                      : pixel_at(edge_rows, g.max_w, 0, r);
    }
    for (int r = o.rows; r < N; ++r) o.out[r] = o.out[o.rows - 1];
    return o;
}

// How many pixels ahead of a group the doubled rows' lines are prefetched.
constexpr int OUTPUT_AHEAD = 128;

// The replication of one source row under the groups that patch it.
// Doubled rows are replicated with the groups, so that their stores are
// spread over the work of the row instead of coming in one burst before
// it: four pixels at a time from the row's start, ahead of the pixels that
// the groups patch, as a group's cells start 12 bytes after a multiple of
// 16 and 16-byte stores from there cross cache lines. The pixels that do
// not fill four cells inside the row and the capacity are replicated all
// at once. Other rows are replicated whole before the walk, and the later
// steps are empty.
template <int N>
struct group_replication {
    static constexpr bool by_group = N == 2;
    const source_rows<PIXEL_YC>& s;
    const int& out_w;  // the output rows' width, o.out_w
    int& done;         // the pixels replicated so far
    const block_rows<N, PIXEL_YC>& o;
    const int& x_end;  // the source columns with at least one output column

    [[gnu::always_inline]] void before_walk() const {
        if constexpr (!by_group) replicate_row<N>(s.row[1], o.out, o.rows, s.w, o.out_w);
    }

    // Pixels [0, end) replicated. Left to the compiler's inlining: forced,
    // it is unrolled into the first pixel's step.
    void up_to(int end) {
        if constexpr (by_group) {
            const int fours_end = std::min(s.w, out_w / N) - 3;
            for (; done < end && done < fours_end; done += 4) double_four_into(s.row[1], o.out, N, done);
            if (done >= end) return;
            replicate_row_from<N>(s.row[1], o.out, o.rows, done, s.w, out_w);
            done = x_end;
        }
    }

    // The output lines of the eight pixels from x in every row, asked for
    // ahead of the replication's stores, which would otherwise wait for
    // each cold line to be read in. A prefetch never faults, so that x
    // may lie beyond the row; the addresses are worked out as integers.
    [[gnu::always_inline]] void prefetch_rows(int x) const {
        for (int r = 0; r < o.rows; ++r) {
            const std::uintptr_t at =
                reinterpret_cast<std::uintptr_t>(o.out[r]) + static_cast<std::uintptr_t>(N * x) * sizeof(PIXEL_YC);
            _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(at + 64), _MM_HINT_T0);
        }
    }

    // At least pixels [0, x + 8) replicated for the group from x: while
    // they fill four cells each (below four_cells_end), the eight pixels
    // after its first seven.
    [[gnu::always_inline]] void ahead_of_group(int x, int four_cells_end) {
        if constexpr (by_group) {
            prefetch_rows(x + OUTPUT_AHEAD);
            if (done == x + 7 && x + 15 <= four_cells_end) {
                double_four_into(s.row[1], o.out, N, x + 7);
                double_four_into(s.row[1], o.out, N, x + 11);
                done = x + 15;
            } else {
                up_to(x + 8);
            }
        }
    }
};

// How many rows below the row below a walk prefetches: the source row that
// the walk of the row after next reads first. A cold source row is
// otherwise fetched while the walk waits for it, as each of the walk's
// rows brings in one new source row.
constexpr int ROWS_AHEAD = 2;

// One source row's blocks of host cells into its output rows o, eight
// pixels at a time where a group fits. The rows and the tolerance come by
// value: the stores go through byte pointers, which could alias referenced
// ones and would have them read again after each.
template <int N, typename Block, typename Group>
void walk_row_in_groups(const source_rows<PIXEL_YC> s, const block_rows<N, PIXEL_YC> o,
                        const group_tolerance t, Block block, Group group) {
    const int out_w = o.out_w;
    // Source columns with at least one output column.
    const int x_end = blocks_for(out_w, N);
    int replicated = 0;
    group_replication<N> replication{s, out_w, replicated, o, x_end};
    replication.before_walk();
    int x = 0;
    if (x < x_end) {
        replication.up_to(8);
        patch_pixel<yc_cells>(s, o, x++, block);
    }
    // A group's neighbours and output rows, from pixel `from`.
    pixel_group p{};
    PIXEL_YC* out[N] = {};
    auto start_group = [&](int from) {
        p = group_at(s, from, t);
        for (int r = 0; r < N; ++r) out[r] = o.out[r] + N * from;
    };
    auto patch_group = [&] {
        if (t.any_equal) group(p, out, o.rows);
    };
    // Eight pixels at a time, the group's pointers moved on with them. A
    // scan for identical guard pairs does not pay here: the rule's guard
    // test in lanes costs about as much and is needed wherever the scan
    // finds a pair that is not identical.
    const int four_cells_end = std::min(s.w, out_w / N);
    auto groups_go_on = [&] { return x + 9 <= s.w && x + 8 <= out_w / N; };
    if (groups_go_on()) start_group(x);
    // The row two below the row below, read from memory ahead of its walk:
    // each group asks for the cells of that row ROWS_AHEAD rows down and
    // eight pixels on. A prefetch never faults, so that the address may
    // lie outside the picture at its last rows; it is worked out as an
    // integer, never as a pointer there.
    const auto row_bytes = reinterpret_cast<std::uintptr_t>(s.row[2]) - reinterpret_cast<std::uintptr_t>(s.row[1]);
    std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(s.row[2] + x + 8) + ROWS_AHEAD * row_bytes;
    for (; groups_go_on(); x += 8) {
        _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
        ahead += 8 * sizeof(PIXEL_YC);
        replication.ahead_of_group(x, four_cells_end);
        patch_group();
        for (const PIXEL_YC*& row : p.row) row += 8;
        for (PIXEL_YC*& row : out) row += 8 * N;
    }
    replication.up_to(x_end);
    // The pixels after the groups, but the row's last one (its right
    // neighbour is itself) and a block cut by the capacity, as one more
    // group overlapping the one before: their common cells are stored
    // again with the same values.
    const int last_group = std::min(s.w - 9, out_w / N - 8);
    if (last_group >= 1 && x < x_end) {
        start_group(last_group);
        patch_group();
        x = last_group + 8;
    }
    for (; x < x_end; ++x) patch_pixel<yc_cells>(s, o, x, block);
}

// One source row's blocks into its output rows o: the row replicated, the
// cells that differ from the centre stored over it; in groups where the
// cells have them, else pixel by pixel where the cells' test of four
// pixels at a time (Cells::may_change_four) inside the row lets a block
// differ from the centre.
template <typename Cells, int N, typename Block, typename Group>
void walk_source_row(const source_rows<typename Cells::pixel>& s,
                     const block_rows<N, typename Cells::pixel>& o, const group_tolerance& t,
                     Block block, Group group) {
    if constexpr (Cells::has_groups) {
        walk_row_in_groups<N>(s, o, t, block, group);
    } else {
        const source_rows<typename Cells::pixel> rows = s;
        const block_rows<N, typename Cells::pixel> out = o;
        Cells::template replicate<N>(rows.row[1], out.out, out.rows, rows.w, out.out_w);
        const int x_end = blocks_for(out.out_w, N);
        for (int x = 0; x < x_end;) {
            if (x >= 1 && x + 5 <= rows.w && x + 4 <= x_end) {
                for (unsigned change = Cells::may_change_four(rows.row[0], rows.row[1], rows.row[2], x);
                     change != 0; change &= change - 1)
                    patch_pixel<Cells>(rows, out, x + std::countr_zero(change), block);
                x += 4;
                continue;
            }
            patch_pixel<Cells>(rows, out, x, block);
            ++x;
        }
    }
}

// The rows above, at and below row y of a picture of w by h cells whose
// rows are `stride` cells apart, clamped to the picture.
template <typename Pixel>
source_rows<Pixel> rows_around(const Pixel* picture, int stride, int w, int h, int y) {
    return {{pixel_at(picture, stride, 0, std::max(y - 1, 0)), pixel_at(picture, stride, 0, y),
             pixel_at(picture, stride, 0, std::min(y + 1, h - 1))},
            w};
}

// The rows of the band (within the enlarged picture's rows); a block row
// that the band cuts is walked whole, its rows outside the band going to
// the edge rows.
template <typename Cells, int N, typename Job, typename Block, typename Group>
void walk_neighbourhoods(const Job& job, row_band band, typename Cells::pixel* edge_rows,
                         const yc_tolerance& tolerance, Block block, Group group) {
    // Copies: the walk's stores go through byte pointers, which could
    // alias the job's fields and would have them read again after each.
    const frame_geometry g = job.g;
    const typename Cells::pixel* const src = job.src;
    const int out_w = enlarged_extent(N, g.w, g.max_w);
    band.last = std::min(band.last, enlarged_extent(N, g.h, g.max_h));
    const group_tolerance t = group_tolerance_of(tolerance);
    const int y_end = blocks_for(std::max(band.last, 0), N);
    for (int y = std::max(band.first, 0) / N; y < y_end; ++y)
        walk_source_row<Cells, N>(rows_around(src, g.max_w, g.w, g.h, y),
                                  rows_of_block<N>(job, band, edge_rows, y, out_w), t, block, group);
}
