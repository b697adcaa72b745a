// What kind of art a frame is, as the kernels see it in RGB565: the share
// of flat pixels, whose eight neighbours have the pixel's value, and of
// pixels whose 3x3 neighbourhood is new, found nowhere earlier in the frame
// (rows top to bottom, each left to right). Neighbours beyond the edge are
// the edge pixel, as the kernels take them. Repetitive art (flat tiles)
// has many flat and few new pixels; shaded, anti-aliased art the reverse.
#pragma once

#include <vector>

#include "host/filter_api.h"

struct art_shares {
    double flat, fresh;  // 0..1
};

art_shares shares_of(const std::vector<PIXEL_YC>& frame, int w, int h);

// The headline frames: at least a fifth of the pixels new, at most a third
// flat.
bool is_detailed(const art_shares& shares);
