// Where the hq walk's blocks go in an output image of any cell type: rows
// `stride` cells apart, of which only the first `out_w` columns and `out_h`
// rows are stored, and of those only the rows of the band. A block row that
// the band cuts goes to the edge rows (N rows `stride` apart), and its rows
// in the band on to the image. The band function shared by the hq kernels'
// sinks is here too.
#pragma once

#include <algorithm>
#include <cstddef>

#include "frame/geometry.h"
#include "hqx/kernel_walk.h"

namespace hqx {

template <int N, typename Cell>
struct image_blocks {
    Cell* image;
    std::ptrdiff_t stride;
    int out_w, out_h;
    row_band band;
    Cell* edge_rows;
    Cell* out = nullptr;
    int rows = 0;
    int whole_columns = 0;  // the row's blocks from column 0 that the capacity leaves whole

    Cell* image_row(int oy) const { return image + static_cast<std::ptrdiff_t>(oy) * stride; }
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
    Cell* block_at(int x) const { return out + static_cast<std::ptrdiff_t>(N) * x; }

    void store_cut(int x, const Cell* block) {
        for (int r = 0; r < rows; ++r)
            std::copy(block + r * N, block + r * N + columns_of(x), block_at(x) + r * stride);
    }
};

// The blocks of a frame's picture that reach the capacity: the columns
// that a walk needs working memory for.
inline int hq_columns(const frame_geometry& g, int n) {
    return blocks_for(enlarged_extent(n, g.w, g.max_w), n);
}

// The rows of the band of a kernel's frame: the block rows that hold them
// are walked into a Sink of the job's destination by its row walk
// (Sink::row_walk<Kernel>(rows, columns, sink)), with the worker's memory
// carved by carve(memory, columns) for hq_columns(g, N). load(src_row, w,
// count) stores the first `count` source values of a picture row.
template <typename Kernel, typename Sink, typename Job, typename Memory, typename Carve,
          typename Load>
void magnify_band_with(const Job& job, row_band band, const Memory& memory, Carve carve, Load load) {
    constexpr int N = Kernel::N;
    const frame_geometry g = job.g;
    const frame_geometry out = enlarged_geometry(g, N);
    band = {std::max(band.first, 0), std::min(band.last, out.h)};
    const int columns = hq_columns(g, N);
    if (columns <= 0 || band.first >= band.last) return;
    Sink sink{{job.dst, g.max_w, out.w, out.h, band, memory.edge_rows}};
    const auto* const src = job.src;
    const auto rows = carve(memory.walk, columns);
    walk_picture(rows, g.w, g.h, columns, {band.first / N, blocks_for(band.last, N)},
                 [&](int y, typename Sink::value_type* w, int count) {
                     load(pixel_at(src, g.max_w, 0, y), w, count);
                 },
                 sink, Sink::template row_walk<Kernel>(rows, columns, sink));
}

// The hq walk's working memory for a frame, the memo included, from the
// bytes of rows of so many columns.
template <int N, bool (*RowsBytes)(int, std::size_t*)>
bool hq_walk_bytes_with(const frame_geometry& g, std::size_t* bytes) {
    const int columns = hq_columns(g, N);
    if (columns <= 0 || g.h <= 0) {
        *bytes = 0;
        return true;
    }
    return RowsBytes(columns, bytes);
}

}  // namespace hqx
