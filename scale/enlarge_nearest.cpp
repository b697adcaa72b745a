#include "scale/enlarge_nearest.h"

#include <algorithm>

#include "frame/geometry.h"
#include "scale/rgba_cells.h"
#include "scale/yc_cells.h"

namespace {

// Every row of a block is the same, so that a band that cuts a block
// writes its rows of it from the one source row.
template <typename Cells, int N, typename Job, typename Memory>
void replicate_band(const Job& job, row_band band, const Memory&) {
    const frame_geometry g = job.g;
    const frame_geometry out = enlarged_geometry(g, N);
    const int last = std::min(band.last, out.h);
    for (int oy = std::max(band.first, 0); oy < last;) {
        const int y = oy / N;
        const int rows = std::min(N - oy % N, last - oy);
        typename Cells::pixel* rows_out[N];
        for (int r = 0; r < N; ++r) rows_out[r] = pixel_at(job.dst, g.max_w, 0, oy + std::min(r, rows - 1));
        Cells::template replicate<N>(pixel_at(job.src, g.max_w, 0, y), rows_out, rows, g.w, out.w);
        oy += rows;
    }
}

}  // namespace

const frame_kernel replicate2x_kernel = {2, replicate_band<yc_cells, 2>, nullptr};
const frame_kernel replicate3x_kernel = {3, replicate_band<yc_cells, 3>, nullptr};
const frame_kernel replicate4x_kernel = {4, replicate_band<yc_cells, 4>, nullptr};
const rgba_kernel replicate2x_rgba_kernel = {2, replicate_band<rgba_cells, 2>, nullptr};
const rgba_kernel replicate3x_rgba_kernel = {3, replicate_band<rgba_cells, 3>, nullptr};
const rgba_kernel replicate4x_rgba_kernel = {4, replicate_band<rgba_cells, 4>, nullptr};
