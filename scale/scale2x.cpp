#include "scale/scale2x.h"

#include "scale/neighbour_walk.h"
#include "scale/yc_equal.h"

scale2x_out scale2x_block(const PIXEL_YC& b, const PIXEL_YC& d, const PIXEL_YC& e,
                          const PIXEL_YC& f, const PIXEL_YC& h) {
    if (yc_equal(b, h) || yc_equal(d, f)) return {e, e, e, e};
    return {yc_equal(b, d) ? b : e, yc_equal(b, f) ? f : e, yc_equal(d, h) ? d : e,
            yc_equal(h, f) ? h : e};
}

void scale2x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip) {
    walk_neighbourhoods<2>(src, dst, fpip, [](const PIXEL_YC* n, PIXEL_YC* out) {
        const scale2x_out o = scale2x_block(n[1], n[3], n[4], n[5], n[7]);
        out[0] = o.e0;
        out[1] = o.e1;
        out[2] = o.e2;
        out[3] = o.e3;
    });
}
