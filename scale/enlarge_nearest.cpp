#include "scale/enlarge_nearest.h"

#include <algorithm>
#include <cstring>

#include "host/frame_geometry.h"

namespace {

// One output row: each of the first `out_w` cells is the source pixel
// under it, N cells a pixel.
template <int N>
void expand_row(const PIXEL_YC* row, PIXEL_YC* out, int out_w) {
    const int whole = out_w / N;
    for (int x = 0; x < whole; ++x)
        for (int i = 0; i < N; ++i) out[N * x + i] = row[x];
    for (int ox = N * whole; ox < out_w; ++ox) out[ox] = row[whole];
}

template <int N>
void enlarge(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g) {
    const int out_w = enlarged_extent(N, g.w, g.max_w);
    const int out_h = enlarged_extent(N, g.h, g.max_h);
    for (int oy = 0; oy < out_h; oy += N) {
        PIXEL_YC* first = pixel_at(dst, g.max_w, 0, oy);
        expand_row<N>(pixel_at(src, g.max_w, 0, oy / N), first, out_w);
        // The other rows of the block repeat its first row.
        for (int j = 1; j < N && oy + j < out_h; ++j)
            std::memcpy(pixel_at(dst, g.max_w, 0, oy + j), first, sizeof(PIXEL_YC) * out_w);
    }
}

}  // namespace

void enlarge_nearest(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n) {
    const frame_geometry g = read_geometry(fpip);
    switch (n) {
        case 2: enlarge<2>(src, dst, g); break;
        case 3: enlarge<3>(src, dst, g); break;
        default: enlarge<4>(src, dst, g); break;
    }
    store_enlarged_size(fpip, g, n);
}
