// Scale2x under the per-channel tolerances; Scale4x is it applied twice.
#pragma once

#include "host/filter_api.h"

struct scale2x_out {
    PIXEL_YC e0, e1, e2, e3;  // top left, top right, bottom left, bottom right
};

scale2x_out scale2x_block(const PIXEL_YC& b, const PIXEL_YC& d, const PIXEL_YC& e,
                          const PIXEL_YC& f, const PIXEL_YC& h);
void scale2x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip);
