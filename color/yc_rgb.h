// The host's PIXEL_YC pixels to the RGB565 values that the hq kernels
// work on, in exact integer arithmetic.
#pragma once

#include <cstdint>

#include "frame/pixel_yc.h"

// The first `count` pixels of one row.
void yc_row_to_rgb565(const PIXEL_YC* row, std::uint16_t* out, int count);
