// Scale2x under the per-channel tolerances, and Scale4x: Scale2x applied
// twice, the second time on the first's picture cut at the capacity.
#pragma once

#include "frame/kernel.h"
#include "frame/rgba_kernel.h"
#include "frame/pixel_yc.h"

struct scale2x_out {
    PIXEL_YC e0, e1, e2, e3;  // top left, top right, bottom left, bottom right
};

scale2x_out scale2x_block(const PIXEL_YC& b, const PIXEL_YC& d, const PIXEL_YC& e,
                          const PIXEL_YC& f, const PIXEL_YC& h, const yc_tolerances& tolerances);

extern const frame_kernel scale2x_kernel;
extern const frame_kernel scale4x_kernel;
extern const rgba_kernel scale2x_rgba_kernel;
extern const rgba_kernel scale4x_rgba_kernel;
