#include "scale/scale2x.h"

#include <cstdint>

#include "scale/neighbour_walk.h"
#include "scale/yc_equal.h"

namespace {

// The block of B, D, E, F, H once no guard pair is identical. Kept out of
// line, so that the walk's loop for flat areas keeps its values in
// registers.
[[gnu::noinline]] cell_block<2> scale2x_by_lanes(std::uint64_t B, std::uint64_t D,
                                                 std::uint64_t E, std::uint64_t F,
                                                 std::uint64_t H, yc_tolerance t) {
    const yc_cell b = with_lanes(B, t), d = with_lanes(D, t), f = with_lanes(F, t),
                  h = with_lanes(H, t);
    if (lanes_equal(b, h) || lanes_equal(d, f)) return {{E, E, E, E}};
    return {{lanes_equal(b, d) ? B : E, lanes_equal(b, f) ? F : E, lanes_equal(d, h) ? D : E,
             lanes_equal(h, f) ? H : E}};
}

// The block E0..E3 of the cell words B, D, E, F, H. An identical guard
// pair, the common case in flat areas, gives the centre block without the
// lane test: it is an equal pair under tolerances of 0 and more, and under
// a negative tolerance no pair is equal, which gives the centre block too.
inline cell_block<2> scale2x_cells(std::uint64_t B, std::uint64_t D, std::uint64_t E,
                                   std::uint64_t F, std::uint64_t H, yc_tolerance t) {
    if (identical(B, H) || identical(D, F)) return {{E, E, E, E}};
    return scale2x_by_lanes(B, D, E, F, H, t);
}

}  // namespace

scale2x_out scale2x_block(const PIXEL_YC& b, const PIXEL_YC& d, const PIXEL_YC& e,
                          const PIXEL_YC& f, const PIXEL_YC& h) {
    const cell_block<2> o = scale2x_cells(yc_bits(b), yc_bits(d), yc_bits(e), yc_bits(f),
                                          yc_bits(h), current_tolerance());
    return {yc_from_bits(o.v[0]), yc_from_bits(o.v[1]), yc_from_bits(o.v[2]),
            yc_from_bits(o.v[3])};
}

void scale2x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip) {
    const yc_tolerance t = current_tolerance();
    walk_neighbourhoods<2>(src, dst, fpip, [t](const neighbourhood& n) {
        return scale2x_cells(n.v[1], n.v[3], n.v[4], n.v[5], n.v[7], t);
    });
}
