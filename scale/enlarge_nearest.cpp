#include "scale/enlarge_nearest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/frame_geometry.h"
#include "host/yc_store.h"

namespace {

// One output row: each of the first `out_w` cells is the source pixel
// under it, N cells a pixel. Inside the row, cells are read and written as
// 8-byte words; each written word spills two bytes into the next cell,
// which the next write overwrites, and the last cells are stored exactly.
template <int N>
void expand_row(const PIXEL_YC* row, PIXEL_YC* out, int w, int out_w) {
    // Pixels whose word read stays in the row and whose last cell is not
    // the row's last.
    const int wide_end = std::min(w - 1, (out_w - 1) / N);
    int x = 0;
    for (; x < wide_end; ++x) {
        const std::uint64_t bits = yc_word_at(row + x);
        for (int i = 0; i < N; ++i) std::memcpy(out + N * x + i, &bits, sizeof bits);
    }
    for (; N * x < out_w; ++x) fill_cells(out + N * x, yc_bits(row[x]), std::min(N, out_w - N * x));
}

template <int N>
void enlarge(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g) {
    const int out_w = enlarged_extent(N, g.w, g.max_w);
    const int out_h = enlarged_extent(N, g.h, g.max_h);
    for (int oy = 0; oy < out_h; oy += N) {
        PIXEL_YC* first = pixel_at(dst, g.max_w, 0, oy);
        expand_row<N>(pixel_at(src, g.max_w, 0, oy / N), first, g.w, out_w);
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
