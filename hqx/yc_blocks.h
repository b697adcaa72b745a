// The hq kernels on the host's picture: blocks go straight into the host's
// PIXEL_YC image as cells, cut at the capacity, so that no RGB565 or RGB32
// image of the frame is ever made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "color/rgb32_terms.h"
#include "color/yc_rgb.h"
#include "frame/kernel.h"
#include "frame/pixel_yc.h"
#include "frame/geometry.h"
#include "frame/yc_store.h"
#include "hqx/kernel_walk.h"

namespace hqx {

// Blocks into PIXEL_YC rows `stride` pixels apart, of which only the first
// `out_w` columns and `out_h` rows are stored, and of those only the rows
// of the band. A block row that the band cuts goes to the edge rows (N
// rows `stride` apart), and its rows in the band on to the image.
template <int N>
struct yc_blocks {
    using cell_type = PIXEL_YC;
    using value_type = std::uint16_t;  // RGB565
    PIXEL_YC* image;
    std::ptrdiff_t stride;
    int out_w, out_h;
    row_band band;
    PIXEL_YC* edge_rows;
    PIXEL_YC* out = nullptr;
    int rows = 0;
    int whole_columns = 0;  // the row's blocks from column 0 that the capacity leaves whole

    template <typename Load>
    static void work_out_row(const source_row& row, int columns, int width, Load load) {
        hqx::work_out_row<yc_blocks>(row, columns, width, load);
    }
    static void compare_rows(const source_row& row, const source_row& below, std::uint8_t* flags,
                             int columns) {
        hqx::compare_rows(row, below, flags, columns);
    }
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

    PIXEL_YC* image_row(int oy) const { return image + static_cast<std::ptrdiff_t>(oy) * stride; }
    bool in_band(int j) const { return N * j >= band.first && N * j + rows <= band.last; }

    void start_row(int j) {
        rows = std::min(N, out_h - N * j);
        out = in_band(j) ? image_row(N * j) : edge_rows;
        whole_columns = rows == N ? out_w / N : 0;
    }
    void end_row(int j) {
        if (in_band(j)) return;
        for (int r = 0; r < rows; ++r) {
            const int oy = N * j + r;
            if (oy >= band.first && oy < band.last)
                std::copy_n(edge_rows + r * stride, out_w, image_row(oy));
        }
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

// The blocks of a frame's picture that reach the capacity: the columns
// that a walk needs working memory for.
inline int hq_columns(const frame_geometry& g, int n) {
    return blocks_for(enlarged_extent(n, g.w, g.max_w), n);
}

// The hq walk's working memory for a frame, the memo included.
template <int N>
bool hq_walk_bytes(const frame_geometry& g, std::size_t* bytes) {
    const int columns = hq_columns(g, N);
    if (columns <= 0 || g.h <= 0) {
        *bytes = 0;
        return true;
    }
    return walk_rows_bytes(columns, bytes);
}

// The rows of the band of a kernel's frame: the block rows that hold them
// are walked, with the worker's memory carved for hq_columns(g, N).
template <typename Kernel>
void magnify_band(const frame_job& job, row_band band, const worker_memory& memory) {
    constexpr int N = Kernel::N;
    const frame_geometry g = job.g;
    const frame_geometry out = enlarged_geometry(g, N);
    band = {std::max(band.first, 0), std::min(band.last, out.h)};
    const int columns = hq_columns(g, N);
    if (columns <= 0 || band.first >= band.last) return;
    yc_blocks<N> sink{job.dst, g.max_w, out.w, out.h, band, memory.edge_rows};
    const PIXEL_YC* const src = job.src;
    walk_picture<Kernel>(carve_walk_rows(memory.walk, columns), g.w, g.h, columns,
                         {band.first / N, blocks_for(band.last, N)},
                         [&](int y, std::uint16_t* w, int count) {
                             yc_row_to_rgb565(pixel_at(src, g.max_w, 0, y), w, count);
                         },
                         sink);
}

}  // namespace hqx
