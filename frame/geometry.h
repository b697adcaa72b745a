// The picture and capacity of a frame as the kernels see them, the bands
// of output rows they render, and the enlarged size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct frame_geometry {
    int w, h;          // picture, never beyond the capacity and never negative
    int max_w, max_h;  // capacity (row length and rows), never negative
};

// The host's sizes with the picture clamped to the capacity, so that a
// record with w > max_w or negative sizes cannot make a kernel read or
// write outside the host's buffers.
inline frame_geometry clamped_geometry(int w, int h, int max_w, int max_h) {
    frame_geometry g;
    g.max_w = std::max(max_w, 0);
    g.max_h = std::max(max_h, 0);
    g.w = std::clamp(w, 0, g.max_w);
    g.h = std::clamp(h, 0, g.max_h);
    return g;
}

// What the kernels walk of a clamped picture: one without cells has
// neither rows nor columns, so that a side as long as INT_MAX beside a side
// of 0 walks nothing. The size a frame reports comes from the picture.
inline frame_geometry kernel_geometry(const frame_geometry& picture) {
    if (picture.w > 0 && picture.h > 0) return picture;
    return {0, 0, picture.max_w, picture.max_h};
}

// min(n * size, capacity), computed without overflow.
inline int enlarged_extent(int n, int size, int capacity) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{n} * size, capacity));
}

// The picture enlarged n times, cut at the capacity.
inline frame_geometry enlarged_geometry(const frame_geometry& g, int n) {
    return {enlarged_extent(n, g.w, g.max_w), enlarged_extent(n, g.h, g.max_h), g.max_w, g.max_h};
}

// The blocks of n cells that hold `extent` cells (extent >= 0): extent / n
// rounded up, without overflow.
inline int blocks_for(int extent, int n) { return extent / n + (extent % n != 0 ? 1 : 0); }

// Output rows [first, last) of an enlarged frame.
struct row_band {
    int first, last;
};

// Element (x, y) of a frame buffer with row length `stride`.
template <typename Pixel>
inline Pixel* pixel_at(Pixel* buffer, int stride, int x, int y) {
    return buffer + static_cast<std::ptrdiff_t>(y) * stride + x;
}
