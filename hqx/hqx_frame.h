// The hq modes' frame: the picture's rows go to RGB565 and through the
// kernel, whose blocks go back to PIXEL_YC straight into the destination.
#pragma once

#include "host/filter_api.h"

// Returns 1 when the frame was enlarged; 0, with nothing written and the
// record untouched, when the kernel's working rows could not be allocated
// or the lookup tables are missing.
int hqx_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n);
