// The frame walk of a Scale rule on the host's cells that writes every
// output cell once. Eight pixels at a time the rule's equalities are
// tested as 16-bit lane masks on the source rows' planes
// (scale/planar_rows.h), each output cell is chosen from its candidates
// with the masks, and the chosen planes are joined into packed cells and
// stored whole; a group whose blocks all keep the centre is stored as the
// replicated row. The first pixel, the row's tail and a block cut by the
// capacity go one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "frame/pixel_yc.h"
#include "frame/sse2.h"
#include "frame/yc_store.h"
#include "scale/neighbour_walk.h"
#include "scale/planar_rows.h"
#include "scale/replicate_row.h"

// The tolerances of the three planes, each 0 to 65535 in every lane;
// `any_equal` is false when a tolerance below 0 makes every pair unequal.
struct plane_tolerance {
    __m128i c[3];
    bool any_equal;
};

inline plane_tolerance plane_tolerance_of(const yc_tolerance& t) {
    plane_tolerance p;
    p.any_equal = true;
    for (int c = 0; c < 3; ++c) {
        const int channel = tolerance_channel(t, c);
        p.any_equal = p.any_equal && channel >= 0;
        p.c[c] = _mm_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(std::max(channel, 0))));
    }
    return p;
}

// The eight pixels from x (1 <= x, x + 9 <= w) as a group rule sees them:
// the packed rows above, at and below, their planes once a test needs
// them (split_rows), and the tolerances. Neighbours are numbered 0 to 8,
// A to I.
struct planar_group {
    const PIXEL_YC* const* source;  // the packed rows above, at and below
    planar_rows* planes;
    const std::int16_t* row[3];  // the y plane of each row, once split
    bool split;
    std::ptrdiff_t plane;  // values from one plane to the next
    int x;
    plane_tolerance t;

    const PIXEL_YC* centre() const { return source[1] + x; }

    // The rows' planes, split on the row's first group that tests in lanes:
    // a row whose groups all pass the packed test splits none.
    void split_rows() {
        if (split) return;
        planes_of_rows(*planes, source, row);
        split = true;
    }

    // Neighbour j of the eight pixels, once the rows are split.
    cell_planes at(int j) const {
        const std::int16_t* from = row[j / 3] + x + j % 3 - 1;
        cell_planes p;
        for (int c = 0; c < 3; ++c) p.c[c] = load_unaligned(from + c * plane);
        return p;
    }

    // Whether each pixel's neighbours above and below are the same cell,
    // which makes every block the centre: a test of the packed rows, cheaper
    // than the lanes' on repetitive art.
    bool above_is_below() const {
        const auto* up = reinterpret_cast<const unsigned char*>(source[0] + x);
        const auto* down = reinterpret_cast<const unsigned char*>(source[2] + x);
        __m128i same = _mm_cmpeq_epi8(load_unaligned(up), load_unaligned(down));
        for (int k = 16; k < 48; k += 16)
            same = _mm_and_si128(same, _mm_cmpeq_epi8(load_unaligned(up + k), load_unaligned(down + k)));
        return _mm_movemask_epi8(same) == 0xFFFF;
    }

    // All ones in lane k where pixel k's neighbours a and b are equal: in
    // each channel |a - b| is max - min as an unsigned 16-bit value, within
    // the tolerance where subtracting it with unsigned saturation leaves 0.
    __m128i equal(int a, int b) const {
        const cell_planes p = at(a), q = at(b);
        __m128i excess = _mm_setzero_si128();
        for (int c = 0; c < 3; ++c) {
            const __m128i distance = _mm_sub_epi16(_mm_max_epi16(p.c[c], q.c[c]), _mm_min_epi16(p.c[c], q.c[c]));
            excess = _mm_or_si128(excess, _mm_subs_epu16(distance, t.c[c]));
        }
        return _mm_cmpeq_epi16(excess, _mm_setzero_si128());
    }
};

// Pixel x's whole block into its output rows, cut at the capacity.
template <int N, typename Block>
void write_block(const source_rows<PIXEL_YC>& s, const block_rows<N, PIXEL_YC>& o, int x, Block block) {
    const neighbourhood n = x >= 1 && x + 2 < s.w ? read_wide<yc_cells>(s, x) : read_clamped<yc_cells>(s, x);
    cell_block<N> b;
    if (guard_identical(n)) {
        for (std::uint64_t& cell : b.v) cell = n.v[4];
    } else {
        b = block(n);
    }
    const int cols = std::min(N, o.out_w - N * x);
    for (int r = 0; r < o.rows; ++r)
        for (int k = 0; k < cols; ++k) store_cell(o.out[r] + N * x + k, b.v[N * r + k]);
}

// The groups of a row's walk, and those among them whose guard pairs were
// not all equal, so that the rule was tested in lanes.
struct group_count {
    int groups, tested;
    void add(bool rule_tested) {
        ++groups;
        tested += rule_tested ? 1 : 0;
    }
};

// One source row's blocks into its output rows o, each cell written once:
// groups of eight where they fit inside the row and the capacity, the last
// group overlapping the one before (their common cells are stored again
// with the same values), the other pixels one by one; every block the
// centre when no pair can be equal. group(p, out, rows) says whether it
// tested the rule. The rows and the tolerance come by
// value: the stores go through byte pointers, which could alias referenced
// ones and would have them read again after each.
template <int N, typename Block, typename Group>
group_count walk_row_once(const source_rows<PIXEL_YC> s, const block_rows<N, PIXEL_YC> o, planar_rows& planes,
                          const plane_tolerance t, Block block, Group group) {
    const int out_w = o.out_w;
    group_count count{};
    if (!t.any_equal) {
        replicate_row<N>(s.row[1], o.out, o.rows, s.w, out_w);
        return count;
    }
    const int x_end = blocks_for(out_w, N);
    const int last_group = std::min(s.w - 9, out_w / N - 8);
    // The first group from the first pixel after the row's first whose
    // cells start on a multiple of 16 bytes from the row's start, so that
    // the groups' 16-byte stores do not cross cache lines where the row
    // starts on one; the pixels before it one by one.
    const int first_group = std::min(16 / std::gcd(16, N * static_cast<int>(sizeof(PIXEL_YC))), last_group);
    int x = 0;
    for (; x < std::min(std::max(first_group, 1), x_end); ++x) write_block<N>(s, o, x, block);
    if (last_group >= 1) {
        planar_group p;
        p.source = s.row;
        p.planes = &planes;
        p.split = false;
        p.plane = planes.w;
        p.t = t;
        PIXEL_YC* out[N];
        auto group_from = [&](int from) {
            p.x = from;
            for (int r = 0; r < N; ++r) out[r] = o.out[r] + N * from;
        };
        group_from(x);
        for (; x <= last_group; x += 8) {
            count.add(group(p, out, o.rows));
            p.x += 8;
            for (PIXEL_YC*& row : out) row += 8 * N;
        }
        if (x < last_group + 8) {
            group_from(last_group);
            count.add(group(p, out, o.rows));
            x = last_group + 8;
        }
    }
    for (; x < x_end; ++x) write_block<N>(s, o, x, block);
    return count;
}

