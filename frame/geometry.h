// The picture and capacity of a frame as the scalers see them, and the
// enlarged size that every scaler reports back.
#pragma once

#include <algorithm>
#include <cstdint>

#include "host/filter_api.h"

struct frame_geometry {
    int w, h;          // picture, never beyond the capacity and never negative
    int max_w, max_h;  // capacity (row length and rows), never negative
};

// The record's sizes with the picture clamped to the capacity, so that a
// record with w > max_w or negative sizes cannot make a scaler read or
// write outside the host's buffers.
inline frame_geometry read_geometry(const FILTER_PROC_INFO* fpip) {
    frame_geometry g;
    g.max_w = std::max(fpip->max_w, 0);
    g.max_h = std::max(fpip->max_h, 0);
    g.w = std::clamp(fpip->w, 0, g.max_w);
    g.h = std::clamp(fpip->h, 0, g.max_h);
    return g;
}

// min(n * size, capacity), computed without overflow.
inline int enlarged_extent(int n, int size, int capacity) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{n} * size, capacity));
}

inline void store_enlarged_size(FILTER_PROC_INFO* fpip, const frame_geometry& g, int n) {
    fpip->w = enlarged_extent(n, g.w, g.max_w);
    fpip->h = enlarged_extent(n, g.h, g.max_h);
}

// Element (x, y) of a frame buffer with row length `stride`.
template <typename Pixel>
inline Pixel* pixel_at(Pixel* buffer, int stride, int x, int y) {
    return buffer + static_cast<std::ptrdiff_t>(y) * stride + x;
}
