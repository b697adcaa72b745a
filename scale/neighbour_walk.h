// The frame walk of the Scale rules: for every source pixel its 3 by 3
// neighbourhood (edge pixels standing in beyond the picture) and an n by n
// output block cut at the capacity.
#pragma once

#include <algorithm>

#include "host/filter_api.h"
#include "host/frame_geometry.h"

// The 3 by 3 neighbourhood of one source pixel, read in place: row r and
// column k (0..2) of it, edge pixels standing in beyond the picture.
struct neighbours {
    const PIXEL_YC* rows[3];
    int cols[3];
    const PIXEL_YC& at(int r, int k) const { return rows[r][cols[k]]; }
};

// block(neighbours, out) fills out[r * N + k]; only cells inside the
// capacity are stored.
template <int N, typename Block>
void walk_neighbourhoods(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip,
                         Block block) {
    const frame_geometry g = read_geometry(fpip);
    for (int y = 0; y < g.h && N * y < g.max_h; ++y) {
        neighbours nb = {{pixel_at(src, g.max_w, 0, std::max(y - 1, 0)),
                          pixel_at(src, g.max_w, 0, y),
                          pixel_at(src, g.max_w, 0, std::min(y + 1, g.h - 1))},
                         {0, 0, 0}};
        const int block_rows = std::min(N, g.max_h - N * y);
        for (int x = 0; x < g.w && N * x < g.max_w; ++x) {
            nb.cols[0] = std::max(x - 1, 0);
            nb.cols[1] = x;
            nb.cols[2] = std::min(x + 1, g.w - 1);
            PIXEL_YC out[N * N];
            block(nb, out);
            const int block_cols = std::min(N, g.max_w - N * x);
            if (block_cols == N && block_rows == N) {
                for (int r = 0; r < N; ++r)
                    std::copy(out + r * N, out + r * N + N, pixel_at(dst, g.max_w, N * x, N * y + r));
                continue;
            }
            for (int r = 0; r < block_rows; ++r)
                std::copy(out + r * N, out + r * N + block_cols,
                          pixel_at(dst, g.max_w, N * x, N * y + r));
        }
    }
    store_enlarged_size(fpip, g, N);
}
