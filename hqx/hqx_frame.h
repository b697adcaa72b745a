// The hq modes' pipeline around the kernels: PIXEL_YC to RGB565, kernel,
// and each block's RGB32 colours back to PIXEL_YC, in bands of source rows.
#pragma once

#include "host/filter_api.h"

// Returns 1 when the frame was enlarged; 0, with nothing written and the
// record untouched, when its rows could not be allocated or the lookup
// tables are missing.
int hqx_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n);
