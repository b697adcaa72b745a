#include "scale/scale3x.h"

#include <cstdint>

#include "scale/neighbour_walk.h"
#include "scale/yc_equal.h"

namespace {

// The block when the guard holds: every cell the centre.
cell_block<3> centre_block(std::uint64_t E) { return {{E, E, E, E, E, E, E, E, E}}; }

// The block once no guard pair is identical. Kept out of line, so that
// the walk's loop for flat areas keeps its values in registers.
[[gnu::noinline]] cell_block<3> scale3x_by_lanes(const neighbourhood& n, yc_tolerance t) {
    yc_cell c[9];
    for (int k = 0; k < 9; ++k) c[k] = with_lanes(n.v[k], t);
    const yc_cell &a = c[0], &b = c[1], &cc = c[2], &d = c[3], &e = c[4], &f = c[5], &g = c[6],
                  &h = c[7], &i = c[8];
    const std::uint64_t B = b.bits, D = d.bits, E = e.bits, F = f.bits, H = h.bits;
    if (lanes_equal(b, h) || lanes_equal(d, f)) return centre_block(E);
    const bool bd = lanes_equal(b, d), bf = lanes_equal(b, f), dh = lanes_equal(d, h),
               hf = lanes_equal(h, f);
    const bool ea = lanes_equal(e, a), ec = lanes_equal(e, cc), eg = lanes_equal(e, g),
               ei = lanes_equal(e, i);
    return {{bd ? D : E, (bd && !ec) || (bf && !ea) ? B : E, bf ? F : E,
             (bd && !eg) || (dh && !ea) ? D : E, E, (bf && !ei) || (hf && !ec) ? F : E,
             dh ? D : E, (dh && !ei) || (hf && !eg) ? H : E, hf ? F : E}};
}

// An identical guard pair, the common case in flat areas, gives the
// centre block without the lane test: it is an equal pair under tolerances
// of 0 and more, and under a negative tolerance no pair is equal, which
// gives the centre block too.
inline cell_block<3> scale3x_words(const neighbourhood& n, yc_tolerance t) {
    if (identical(n.v[1], n.v[7]) || identical(n.v[3], n.v[5])) return centre_block(n.v[4]);
    return scale3x_by_lanes(n, t);
}

}  // namespace

scale3x_cells scale3x_block(const scale3x_cells& n) {
    neighbourhood words;
    for (int i = 0; i < 9; ++i) words.v[i] = yc_bits(n.v[i]);
    const cell_block<3> o = scale3x_words(words, current_tolerance());
    scale3x_cells out;
    for (int i = 0; i < 9; ++i) out.v[i] = yc_from_bits(o.v[i]);
    return out;
}

void scale3x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip) {
    const yc_tolerance t = current_tolerance();
    walk_neighbourhoods<3>(src, dst, fpip,
                           [t](const neighbourhood& n) { return scale3x_words(n, t); });
}
