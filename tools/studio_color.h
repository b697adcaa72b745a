// The video side's conversion between limited-range ("studio swing")
// BT.601 YCbCr samples and the host's PIXEL_YC. At 8 bits luma 16..235
// maps to y 0..4096 and chroma 16..240 (128 neutral) to cb, cr
// -2048..2048; a depth of 16 bits scales those codes by 256. Codes outside
// the nominal ranges map to y beyond 0..4096 and come back unchanged.
// Every 8-bit code survives the round trip; at 16 bits the YC scale is
// the coarser one, so a code comes back within 7 of its value. Results
// are rounded to nearest, halves upward, in exact integer arithmetic.
#pragma once

#include <cstdint>

#include "host/filter_api.h"

struct studio_sample {
    std::uint16_t y, cb, cr;
};

// depth is 8 or 16.
PIXEL_YC studio_to_yc(studio_sample s, int depth);
// The inverse; results are clamped to the depth's code range.
studio_sample yc_to_studio(const PIXEL_YC& p, int depth);
