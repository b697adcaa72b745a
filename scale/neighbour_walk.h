// The frame walk of the Scale rules: for every source pixel its 3 by 3
// neighbourhood as cell words (edge pixels standing in beyond the picture)
// and an n by n output block written straight into the destination, cut at
// the capacity.
//
// Inside the picture and the capacity, cells are read and written as
// 8-byte words: a read takes two bytes of the next cell along (ignored),
// and a write spills two bytes into the next cell, which a later write of
// the same row overwrites. Each row's last pixels, the first pixel, and a
// row of blocks cut by the capacity go through the exact path, which
// clamps the neighbourhood and stores only the cells inside the capacity.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/filter_api.h"
#include "host/frame_geometry.h"
#include "host/yc_store.h"

// Neighbourhood A..I, row-major, as cell words.
struct neighbourhood {
    std::uint64_t v[9];
};

// Output block, row-major, as cell words.
template <int N>
struct cell_block {
    std::uint64_t v[N * N];
};

// The source rows above, at and below one row of the picture.
struct source_rows {
    const PIXEL_YC* row[3];
    int w;
};

inline neighbourhood read_clamped(const source_rows& s, int x) {
    const int cols[3] = {std::max(x - 1, 0), x, std::min(x + 1, s.w - 1)};
    neighbourhood n;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) n.v[3 * r + k] = yc_bits(s.row[r][cols[k]]);
    return n;
}

// For 1 <= x <= w - 3, where every word read lies inside its row.
inline neighbourhood read_wide(const source_rows& s, int x) {
    neighbourhood n;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) n.v[3 * r + k] = yc_word_at(s.row[r] + x - 1 + k);
    return n;
}

// Block rows at out[0..N), from column ox; every cell of the block and the
// cell after it lie inside the capacity.
template <int N>
void store_wide(PIXEL_YC* const* out, int ox, const cell_block<N>& b) {
    for (int r = 0; r < N; ++r)
        for (int k = 0; k < N; ++k) std::memcpy(out[r] + ox + k, b.v + N * r + k, 8);
}

template <int N>
void store_cut(PIXEL_YC* const* out, int rows, int ox, int out_w, const cell_block<N>& b) {
    const int cols = std::min(N, out_w - ox);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) store_cell(out[r] + ox + k, b.v[N * r + k]);
}

// block(neighbourhood) gives the output block of one source pixel.
template <int N, typename Block>
void walk_neighbourhoods(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip,
                         Block block) {
    const frame_geometry g = read_geometry(fpip);
    const int out_w = enlarged_extent(N, g.w, g.max_w);
    // Source columns with at least one output column, and the end of those
    // whose block and the cell after it fit and whose reads stay in the row.
    const int x_end = (out_w + N - 1) / N;
    const int wide_end = std::min(g.w - 2, (out_w - 1) / N);
    for (int y = 0; y < g.h && N * y < g.max_h; ++y) {
        const source_rows s = {{pixel_at(src, g.max_w, 0, std::max(y - 1, 0)),
                                pixel_at(src, g.max_w, 0, y),
                                pixel_at(src, g.max_w, 0, std::min(y + 1, g.h - 1))},
                               g.w};
        const int rows = std::min(N, g.max_h - N * y);
        PIXEL_YC* out[N];
        for (int r = 0; r < N; ++r) out[r] = pixel_at(dst, g.max_w, 0, N * y + std::min(r, rows - 1));
        int x = 0;
        if (rows == N && wide_end > 1) {
            store_cut<N>(out, rows, 0, out_w, block(read_clamped(s, 0)));
            for (x = 1; x < wide_end; ++x) store_wide<N>(out, N * x, block(read_wide(s, x)));
        }
        for (; x < x_end; ++x) store_cut<N>(out, rows, N * x, out_w, block(read_clamped(s, x)));
    }
    store_enlarged_size(fpip, g, N);
}
