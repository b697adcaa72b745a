// Scale3x under the per-channel tolerances.
#pragma once

#include "frame/kernel.h"
#include "frame/rgba_kernel.h"
#include "frame/pixel_yc.h"

// Neighbourhood A..I and block E0..E8, row-major.
struct scale3x_cells {
    PIXEL_YC v[9];
};

scale3x_cells scale3x_block(const scale3x_cells& n, const yc_tolerances& tolerances);

extern const frame_kernel scale3x_kernel;
extern const rgba_kernel scale3x_rgba_kernel;
