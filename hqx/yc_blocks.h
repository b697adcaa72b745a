// The hq kernels on the host's picture: blocks go straight into the host's
// PIXEL_YC image as cells, cut at the capacity, so that no RGB565 or RGB32
// image of the frame is ever made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "color/rgb32_terms.h"
#include "color/yc_rgb.h"
#include "host/filter_api.h"
#include "host/frame_geometry.h"
#include "host/yc_store.h"
#include "hqx/kernel_walk.h"

namespace hqx {

// Blocks into PIXEL_YC rows `stride` pixels apart, of which only the first
// `out_w` columns and `out_h` rows are stored.
template <int N>
struct yc_blocks {
    using cell_type = PIXEL_YC;
    PIXEL_YC* image;
    std::ptrdiff_t stride;
    int out_w, out_h;
    PIXEL_YC* out = nullptr;
    int rows = 0;
    int whole_columns = 0;  // the row's blocks from column 0 that the capacity leaves whole

    static __m128i cell_of_lanes(__m128i lanes) { return yc_cell_of_lane_vector(lanes); }
    // The cells of RGB565 values w[0..count) in whole steps of eight, which
    // the rows' lengths leave room for.
    static void cells_of_rgb565(const std::uint16_t* w, std::uint64_t* cells, int count) {
        for (int at = 0; at < count; at += 8) yc_cells_of_eight(w + at, cells + at);
    }
    // A block's row in one go: its cells come from yc_cell_of_lane_vector or
    // yc_cells_of_eight, whose top two bytes are 0.
    template <int COUNT>
    static void store_row(PIXEL_YC* at, const __m128i* cells) {
        static_assert(COUNT <= 4, "a block's row is at most four cells");
        const packed_cells p =
            pack_eight([cells](int c) { return c < COUNT ? cells[c] : _mm_setzero_si128(); });
        store_packed_head<COUNT * sizeof(PIXEL_YC)>(reinterpret_cast<unsigned char*>(at), p);
    }

    void start_row(int j) {
        out = image + static_cast<std::ptrdiff_t>(N) * j * stride;
        rows = std::min(N, out_h - N * j);
        whole_columns = rows == N ? out_w / N : 0;
    }
    int columns_of(int x) const { return std::min(N, out_w - N * x); }
    PIXEL_YC* block_at(int x) const { return out + static_cast<std::ptrdiff_t>(N) * x; }

    void flat_run(int x, int count, std::uint64_t cell) {
        const int cells = std::min(N * count, out_w - N * x);
        if (rows == N) {
            fill_rows<N>(block_at(x), stride, cell, cells);
            return;
        }
        for (int r = 0; r < rows; ++r) fill_cells(block_at(x) + r * stride, cell, cells);
    }
    // A whole block of one cell, packed once for all its rows.
    void fill_block(int x, std::uint64_t cell) { fill_square<N>(block_at(x), stride, cell); }
    void replicate_cells(int x, int count, const std::uint64_t* cells) {
        replicate_blocks<N>(block_at(x), stride, cells, count);
    }
    void store_cut(int x, const PIXEL_YC* block) {
        for (int r = 0; r < rows; ++r)
            std::copy(block + r * N, block + r * N + columns_of(x), block_at(x) + r * stride);
    }
};

inline int blocks_for(int extent, int n) { return (extent + n - 1) / n; }

// The blocks of a frame's picture that reach the capacity: the columns
// that a walk needs working memory for.
inline int hq_columns(const frame_geometry& g, int n) {
    return blocks_for(enlarged_extent(n, g.w, g.max_w), n);
}

// One frame of a kernel, with working memory carved for hq_columns(g, N).
template <typename Kernel>
void magnify_yc(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g, const walk_rows& s) {
    constexpr int N = Kernel::N;
    yc_blocks<N> sink{dst, g.max_w, enlarged_extent(N, g.w, g.max_w),
                      enlarged_extent(N, g.h, g.max_h)};
    walk_picture<Kernel>(s, g.w, g.h, hq_columns(g, N), blocks_for(sink.out_h, N),
                         [&](int y, std::uint16_t* w, int count) {
                             yc_row_to_rgb565(pixel_at(src, g.max_w, 0, y), w, count);
                         },
                         sink);
}

}  // namespace hqx
