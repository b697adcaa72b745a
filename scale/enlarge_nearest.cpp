#include "scale/enlarge_nearest.h"

#include <algorithm>

#include "frame/geometry.h"
#include "scale/replicate_row.h"

namespace {

template <int N>
void enlarge(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g) {
    const int out_w = enlarged_extent(N, g.w, g.max_w);
    const int out_h = enlarged_extent(N, g.h, g.max_h);
    for (int oy = 0; oy < out_h; oy += N) {
        PIXEL_YC* out[N];
        for (int r = 0; r < N; ++r) out[r] = pixel_at(dst, g.max_w, 0, std::min(oy + r, out_h - 1));
        replicate_row<N>(pixel_at(src, g.max_w, 0, oy / N), out, std::min(N, out_h - oy), g.w, out_w);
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
