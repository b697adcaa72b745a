#include "scale/enlarge_nearest.h"

#include <algorithm>

#include "host/frame_geometry.h"

void enlarge_nearest(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n) {
    const frame_geometry g = read_geometry(fpip);
    const int out_w = enlarged_extent(n, g.w, g.max_w);
    const int out_h = enlarged_extent(n, g.h, g.max_h);
    for (int oy = 0; oy < out_h; ++oy) {
        const PIXEL_YC* row = pixel_at(src, g.max_w, 0, oy / n);
        PIXEL_YC* out = pixel_at(dst, g.max_w, 0, oy);
        if (oy % n != 0) {
            // Every output row of a block repeats the block's first row.
            std::copy(out - g.max_w, out - g.max_w + out_w, out);
            continue;
        }
        int ox = 0;
        for (int x = 0; ox < out_w; ++x) {
            const int run = std::min(n, out_w - ox);
            std::fill(out + ox, out + ox + run, row[x]);
            ox += run;
        }
    }
    store_enlarged_size(fpip, g, n);
}
