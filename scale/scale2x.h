// Scale2x under the per-channel tolerances; Scale4x is it applied twice.
#pragma once

#include "host/filter_api.h"
#include "scale/yc_equal.h"

struct scale2x_out {
    PIXEL_YC e0, e1, e2, e3;  // top left, top right, bottom left, bottom right
};

inline scale2x_out scale2x_block(const PIXEL_YC& b, const PIXEL_YC& d, const PIXEL_YC& e,
                                 const PIXEL_YC& f, const PIXEL_YC& h) {
    if (yc_equal(b, h) || yc_equal(d, f)) return {e, e, e, e};
    return {yc_equal(b, d) ? b : e, yc_equal(b, f) ? f : e, yc_equal(d, h) ? d : e,
            yc_equal(h, f) ? h : e};
}

void scale2x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip);
