// A row of hq blocks converted straight into the host's PIXEL_YC image, so
// that no enlarged RGB32 image is kept, cut at the capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "color/rgb32_terms.h"
#include "host/filter_api.h"
#include "hqx/kernel_walk.h"

namespace hqx {

// Blocks into PIXEL_YC rows `stride` pixels apart: only the first `out_w`
// columns and `rows` (at most N) rows are stored.
template <int N>
struct yc_blocks {
    PIXEL_YC* out;
    std::ptrdiff_t stride;
    int out_w;
    int rows;

    int columns_of(int i) const { return std::min(N, out_w - N * i); }
    bool whole(int i) const { return rows == N && N * i + N <= out_w; }

    template <typename Cell>
    void store(int i, Cell cell) {
        PIXEL_YC* at = out + static_cast<std::ptrdiff_t>(N) * i;
        if (whole(i)) {
            for (int r = 0; r < N; ++r)
                for (int k = 0; k < N; ++k) at[r * stride + k] = cell(r, k);
            return;
        }
        const int cols = columns_of(i);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) at[r * stride + k] = cell(r, k);
    }

    void flat(int i, std::uint32_t colour) {
        const PIXEL_YC value = rgb32_pixel_to_yc(colour);
        store(i, [&value](int, int) { return value; });
    }
    void block(int i, const neighbourhood& nb, const block_writer* writers) {
        std::uint32_t cells[N * N];
        dispatch(nb, writers, cells, N);
        // Many cells of a block repeat the centre's colour: it is converted once.
        const std::uint32_t centre = nb.c[5];
        const PIXEL_YC centre_yc = rgb32_pixel_to_yc(centre);
        store(i, [&](int r, int k) {
            const std::uint32_t c = cells[r * N + k];
            return c == centre ? centre_yc : rgb32_pixel_to_yc(c);
        });
    }
};

// One row of blocks of a kernel into the YC image (hq_row_fn in kernels.h).
template <typename Kernel>
void walk_row_yc(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
                 int width, int columns, PIXEL_YC* out, std::ptrdiff_t stride, int out_w,
                 int rows) {
    yc_blocks<Kernel::N> sink{out, stride, out_w, rows};
    walk_row<Kernel>(above, row, below, width, columns, sink);
}

}  // namespace hqx
