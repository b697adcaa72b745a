// The hq kernels on the host's picture: blocks go straight into the host's
// PIXEL_YC image as cells, eight at a time (hqx/block_groups.h) or one at a
// time (hqx/kernel_walk.h), cut at the capacity, so that no RGB565 or RGB32
// image of the frame is ever made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "color/yc_rgb.h"
#include "frame/geometry.h"
#include "frame/kernel.h"
#include "frame/pixel_yc.h"
#include "frame/yc_store.h"
#include "hqx/block_groups.h"
#include "hqx/image_blocks.h"
#include "hqx/kernel_walk.h"
#include "hqx/row_pass.h"

namespace hqx {

// Blocks into the host's PIXEL_YC image as image_blocks stores them.
template <int N>
struct yc_blocks : image_blocks<N, PIXEL_YC> {
    using cell_type = PIXEL_YC;
    using value_type = std::uint16_t;  // RGB565
    using image_blocks<N, PIXEL_YC>::block_at;
    using image_blocks<N, PIXEL_YC>::rows;
    using image_blocks<N, PIXEL_YC>::stride;
    using image_blocks<N, PIXEL_YC>::out_w;

    template <typename Load>
    static void work_out_row(const source_row& row, int columns, int width, Load load) {
        hqx::work_out_row(row, columns, width, load);
    }
    static void compare_rows(const source_row& row, const source_row& below, std::uint8_t* flags,
                             int columns) {
        hqx::compare_rows(row, below, flags, columns);
    }
    // Rows of blocks in groups where their writers are dense, else one at a
    // time with the memo.
    template <typename Kernel>
    static auto row_walk(const walk_rows& s, int columns, yc_blocks& sink) {
        return memo_row_walk<Kernel>(
            s, columns, sink,
            [](const source_row& above, const source_row& row, const source_row& below,
               const std::uint8_t* flags_above, const std::uint8_t* flags_here, int columns,
               memo_of<Kernel, yc_blocks>& memo, yc_blocks& sink) {
                walk_blocks_in_groups<Kernel>(window_of(above, row, below),
                                              channel_rows_of(above, row, below), flags_above,
                                              flags_here, columns, memo, sink);
            });
    }
    static __m128i cell_of_lanes(__m128i lanes) { return yc_cell_of_lane_vector(lanes); }
    // A block's row in one go: its cells come from yc_cell_of_lane_vector or
    // the row's cells, whose top two bytes are 0.
    template <int COUNT>
    static void store_row(PIXEL_YC* at, const __m128i* cells) {
        static_assert(COUNT <= 4, "a block's row is at most four cells");
        const packed_cells p =
            pack_eight([cells](int c) { return c < COUNT ? cells[c] : _mm_setzero_si128(); });
        store_packed_head<COUNT * sizeof(PIXEL_YC)>(reinterpret_cast<unsigned char*>(at), p);
    }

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
};

// The hq walk's working memory for a frame, the memo included.
template <int N>
bool hq_walk_bytes(const frame_geometry& g, std::size_t* bytes) {
    return hq_walk_bytes_with<N, walk_rows_bytes>(g, bytes);
}

// The rows of the band of a kernel's frame on the host's picture.
template <typename Kernel>
void magnify_band(const frame_job& job, row_band band, const worker_memory& memory) {
    magnify_band_with<Kernel, yc_blocks<Kernel::N>>(
        job, band, memory, [](void* walk, int columns) { return carve_walk_rows(walk, columns); },
        [](const PIXEL_YC* row, std::uint16_t* w, int count) { yc_row_to_rgb565(row, w, count); });
}

}  // namespace hqx
