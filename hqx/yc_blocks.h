// The hq kernels on the host's picture: blocks go straight into the host's
// PIXEL_YC image as cells, eight at a time (hqx/block_groups.h), cut at the
// capacity, so that no RGB565 or RGB32 image of the frame is ever made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/yc_rgb.h"
#include "frame/geometry.h"
#include "frame/kernel.h"
#include "frame/pixel_yc.h"
#include "frame/yc_store.h"
#include "hqx/block_groups.h"
#include "hqx/image_blocks.h"
#include "hqx/row_pass.h"

namespace hqx {

// Blocks into the host's PIXEL_YC image as image_blocks stores them.
template <int N>
struct yc_blocks : image_blocks<N, PIXEL_YC> {
    using value_type = std::uint16_t;  // RGB565
    using image_blocks<N, PIXEL_YC>::block_at;
    using image_blocks<N, PIXEL_YC>::stride;

    template <typename Load>
    static void work_out_row(const source_row& row, int columns, int width, Load load) {
        hqx::work_out_row(row, columns, width, load);
    }
    static void compare_rows(const source_row& row, const source_row& below, std::uint8_t* flags,
                             int columns) {
        hqx::compare_rows(row, below, flags, columns);
    }
    template <typename Kernel>
    static auto row_walk(const walk_rows&, int columns, yc_blocks& sink) {
        return [columns, &sink](int, const source_row& above, const source_row& row,
                                const source_row& below, const std::uint8_t* flags_above,
                                const std::uint8_t* flags_here) {
            walk_groups<Kernel>(channel_rows_of(above, row, below), row.cell + ROW_PAD - 1,
                                flags_above, flags_here, columns, sink);
        };
    }
    // Blocks x .. x + 7, each of one cell of cells[0..8).
    void replicate_group(int x, const std::uint64_t* cells) {
        replicate_eight_blocks<N>(block_at(x), stride, cells);
    }
};

// The hq walk's working memory for a frame.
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
