// Colour equality under the user's per-channel tolerances.
#pragma once

#include "host/filter_api.h"

// Written by the frame driver at the start of every frame, read by yc_equal.
extern int g_tolerance_y;
extern int g_tolerance_cb;
extern int g_tolerance_cr;

inline bool within_tolerance(short a, short b, int tolerance) {
    const int d = static_cast<int>(b) - static_cast<int>(a);
    return (d < 0 ? -d : d) <= tolerance;
}

inline bool yc_equal(const PIXEL_YC& a, const PIXEL_YC& b) {
    return within_tolerance(a.y, b.y, g_tolerance_y) &&
           within_tolerance(a.cb, b.cb, g_tolerance_cb) &&
           within_tolerance(a.cr, b.cr, g_tolerance_cr);
}
