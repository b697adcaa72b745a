#include "scale/scale2x.h"

#include "scale/neighbour_walk.h"

void scale2x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip) {
    walk_neighbourhoods<2>(src, dst, fpip, [](const neighbours& n, PIXEL_YC* out) {
        const scale2x_out o = scale2x_block(n.at(0, 1), n.at(1, 0), n.at(1, 1), n.at(1, 2), n.at(2, 1));
        out[0] = o.e0;
        out[1] = o.e1;
        out[2] = o.e2;
        out[3] = o.e3;
    });
}
