#include "scale/scale3x.h"

#include <cstdint>

#include "scale/neighbour_walk.h"
#include "scale/rgba_cells.h"
#include "scale/yc_equal.h"

namespace {

// The block when the guard holds: every cell the centre.
cell_block<3> centre_block(std::uint64_t E) { return {{E, E, E, E, E, E, E, E, E}}; }

// The block once no guard pair is identical: the rule, on the cells of
// any picture.
template <typename Cells>
cell_block<3> scale3x_by_lanes(const neighbourhood& n, yc_tolerance t) {
    using cell = typename Cells::cell;
    cell c[9];
    for (int k = 0; k < 9; ++k) c[k] = Cells::cell_of(n.v[k], t);
    const cell &a = c[0], &b = c[1], &cc = c[2], &d = c[3], &e = c[4], &f = c[5], &g = c[6],
               &h = c[7], &i = c[8];
    const std::uint64_t B = b.bits, D = d.bits, E = e.bits, F = f.bits, H = h.bits;
    auto equal = [](const cell& p, const cell& q) { return Cells::equal(p, q); };
    if (equal(b, h) || equal(d, f)) return centre_block(E);
    const bool bd = equal(b, d), bf = equal(b, f), dh = equal(d, h), hf = equal(h, f);
    const bool ea = equal(e, a), ec = equal(e, cc), eg = equal(e, g), ei = equal(e, i);
    return {{bd ? D : E, (bd && !ec) || (bf && !ea) ? B : E, bf ? F : E,
             (bd && !eg) || (dh && !ea) ? D : E, E, (bf && !ei) || (hf && !ec) ? F : E,
             dh ? D : E, (dh && !ei) || (hf && !eg) ? H : E, hf ? F : E}};
}

// An identical guard pair gives the centre block without the lane test.
inline cell_block<3> scale3x_words(const neighbourhood& n, yc_tolerance t) {
    if (guard_identical(n)) return centre_block(n.v[4]);
    return scale3x_by_lanes<yc_cells>(n, t);
}

// Neighbours as numbered in a pixel group: A 0, B 1, C 2, D 3, E 4, F 5,
// G 6, H 7, I 8. Each cell's condition as bits 3k, as in the rule table.
// Inlined at both of the walk's calls, so that the group's row pointers stay
// in registers.
[[gnu::always_inline]] inline void scale3x_group(const pixel_group& p, PIXEL_YC* const* out, int rows) {
    const test_pair guards = p.equal_pairs(1, 7, 3, 5);
    const std::uint32_t rule = ~(guards.first | guards.second) & EIGHT_PIXEL_BITS;
    if (rule == 0) return;
    const test_pair top = within(p.equal_pairs(1, 3, 1, 5), rule),
                    bottom = within(p.equal_pairs(3, 7, 7, 5), rule),
                    above = p.equal_pairs(4, 0, 4, 2), below = p.equal_pairs(4, 6, 4, 8);
    const std::uint32_t bd = top.first, bf = top.second, dh = bottom.first, hf = bottom.second;
    const std::uint32_t ea = above.first, ec = above.second, eg = below.first, ei = below.second;
    store_where(bd, out[0], 3, p.at(3));
    store_where((bd & ~ec) | (bf & ~ea), out[0] + 1, 3, p.at(1));
    store_where(bf, out[0] + 2, 3, p.at(5));
    if (rows < 2) return;
    store_where((bd & ~eg) | (dh & ~ea), out[1], 3, p.at(3));
    store_where((bf & ~ei) | (hf & ~ec), out[1] + 2, 3, p.at(5));
    if (rows < 3) return;
    store_where(dh, out[2], 3, p.at(3));
    store_where((dh & ~ei) | (hf & ~eg), out[2] + 1, 3, p.at(7));
    store_where(hf, out[2] + 2, 3, p.at(5));
}

}  // namespace

scale3x_cells scale3x_block(const scale3x_cells& n, const yc_tolerances& tolerances) {
    neighbourhood words;
    for (int i = 0; i < 9; ++i) words.v[i] = yc_bits(n.v[i]);
    const cell_block<3> o = scale3x_words(words, tolerance_of(tolerances));
    scale3x_cells out;
    for (int i = 0; i < 9; ++i) out.v[i] = yc_from_bits(o.v[i]);
    return out;
}

namespace {

template <typename Cells, typename Job, typename Memory>
void scale3x_band(const Job& job, row_band band, const Memory& memory) {
    const yc_tolerance t = tolerance_of(job.tolerance);
    walk_neighbourhoods<Cells, 3>(
        job, band, memory.edge_rows, t,
        [t](const neighbourhood& n) { return scale3x_by_lanes<Cells>(n, t); },
        [](const pixel_group& p, PIXEL_YC* const* out, int rows) { scale3x_group(p, out, rows); });
}

}  // namespace

const frame_kernel scale3x_kernel = {3, scale3x_band<yc_cells>, nullptr};
const rgba_kernel scale3x_rgba_kernel = {3, scale3x_band<rgba_cells>, nullptr};
