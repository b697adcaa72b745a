#include "scale/scale2x.h"

#include <cstdint>

#include "scale/neighbour_walk.h"
#include "scale/yc_equal.h"

namespace {

// The block of B, D, E, F, H once no guard pair is identical.
cell_block<2> scale2x_by_lanes(std::uint64_t B, std::uint64_t D,
                                                 std::uint64_t E, std::uint64_t F,
                                                 std::uint64_t H, yc_tolerance t) {
    const yc_cell b = with_lanes(B, t), d = with_lanes(D, t), f = with_lanes(F, t),
                  h = with_lanes(H, t);
    if (lanes_equal(b, h) || lanes_equal(d, f)) return {{E, E, E, E}};
    return {{lanes_equal(b, d) ? B : E, lanes_equal(b, f) ? F : E, lanes_equal(d, h) ? D : E,
             lanes_equal(h, f) ? H : E}};
}

// The block E0..E3 of the cell words B, D, E, F, H; an identical guard
// pair gives the centre block without the lane test.
inline cell_block<2> scale2x_cells(std::uint64_t B, std::uint64_t D, std::uint64_t E,
                                   std::uint64_t F, std::uint64_t H, yc_tolerance t) {
    if (identical(B, H) || identical(D, F)) return {{E, E, E, E}};
    return scale2x_by_lanes(B, D, E, F, H, t);
}

// Neighbours as numbered in a pixel group: B 1, D 3, F 5, H 7.
// Inlined at both of the walk's calls, so that the group's row pointers stay
// in registers.
[[gnu::always_inline]] inline void scale2x_group(const pixel_group& p, PIXEL_YC* const* out, int rows) {
    const test_pair guards = p.equal_pairs(1, 7, 3, 5);
    const std::uint32_t rule = ~(guards.first | guards.second) & EIGHT_PIXEL_BITS;
    if (rule == 0) return;
    const test_pair top = within(p.equal_pairs(1, 3, 1, 5), rule);
    store_where(top.first, out[0], 2, p.at[1]);
    store_where(top.second, out[0] + 1, 2, p.at[5]);
    if (rows < 2) return;
    const test_pair bottom = within(p.equal_pairs(3, 7, 7, 5), rule);
    store_where(bottom.first, out[1], 2, p.at[3]);
    store_where(bottom.second, out[1] + 1, 2, p.at[7]);
}

}  // namespace

scale2x_out scale2x_block(const PIXEL_YC& b, const PIXEL_YC& d, const PIXEL_YC& e,
                          const PIXEL_YC& f, const PIXEL_YC& h, const yc_tolerances& tolerances) {
    const cell_block<2> o = scale2x_cells(yc_bits(b), yc_bits(d), yc_bits(e), yc_bits(f),
                                          yc_bits(h), tolerance_of(tolerances));
    return {yc_from_bits(o.v[0]), yc_from_bits(o.v[1]), yc_from_bits(o.v[2]),
            yc_from_bits(o.v[3])};
}

namespace {

void scale2x_band(const frame_pass& pass, row_band band, const worker_memory& memory) {
    const yc_tolerance t = tolerance_of(pass.tolerance);
    walk_neighbourhoods<2>(
        pass, band, memory.edge_rows, t,
        [t](const neighbourhood& n) {
            return scale2x_by_lanes(n.v[1], n.v[3], n.v[4], n.v[5], n.v[7], t);
        },
        [](const pixel_group& p, PIXEL_YC* const* out, int rows) { scale2x_group(p, out, rows); });
}

}  // namespace

const frame_kernel scale2x_kernel = {{{2, scale2x_band, nullptr}}, 1};
const frame_kernel scale4x_kernel = {{{2, scale2x_band, nullptr}, {2, scale2x_band, nullptr}}, 2};
