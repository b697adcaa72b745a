// Scale3x under the per-channel tolerances.
#pragma once

#include "host/filter_api.h"

// Neighbourhood A..I and block E0..E8, row-major.
struct scale3x_cells {
    PIXEL_YC v[9];
};

scale3x_cells scale3x_block(const scale3x_cells& n);
void scale3x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip);
