#include "hqx/hqx_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "color/yc_rgb.h"
#include "host/frame_geometry.h"
#include "host/image_size.h"
#include "hqx/kernels.h"
#include "hqx/luts.h"
#include "platform/platform.h"

namespace {

// The RGB565 rows of a band take about this many values.
constexpr std::int64_t BAND_SOURCE_PIXELS = 1 << 15;

hq_row_fn row_kernel_for(int n) {
    switch (n) {
        case 2: return hq2x_row_yc;
        case 3: return hq3x_row_yc;
        default: return hq4x_row_yc;
    }
}

int ceil_div(int a, int b) { return (a + b - 1) / b; }

// The picture is converted to RGB565 in bands of source rows, each band with
// the row above and the row below (the edge row itself beyond the picture),
// and magnified row by row straight into the destination. Only source rows
// and columns that reach the output inside the capacity are converted and
// magnified.
struct band_plan {
    int n;
    int out_w, out_h;  // enlarged picture, cut at the capacity
    int rows, columns; // source rows and columns that reach it
    int read_w;        // source columns read: one more for the right neighbours
    int band;          // source rows per band
};

band_plan plan_bands(const frame_geometry& g, int n) {
    band_plan p;
    p.n = n;
    p.out_w = enlarged_extent(n, g.w, g.max_w);
    p.out_h = enlarged_extent(n, g.h, g.max_h);
    p.rows = ceil_div(p.out_h, n);
    p.columns = ceil_div(p.out_w, n);
    p.read_w = std::min(p.columns + 1, g.w);
    p.band = static_cast<int>(std::clamp<std::int64_t>(BAND_SOURCE_PIXELS / std::max(p.read_w, 1),
                                                        1, std::max(p.rows, 1)));
    return p;
}

// Source row `y` (clamped to the picture) into RGB565 ring row `slot`.
void convert_row(const PIXEL_YC* src, const frame_geometry& g, const band_plan& p, int y,
                 std::uint16_t* ring, int slot) {
    const int row = std::clamp(y, 0, g.h - 1);
    yc_to_rgb565(pixel_at(src, g.max_w, 0, row), ring + static_cast<std::ptrdiff_t>(slot) * p.read_w,
                 p.read_w, 1, g.max_w, 1, p.read_w, 1);
}

void magnify_bands(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g,
                   const band_plan& p, std::uint16_t* ring) {
    const hq_row_fn row_kernel = row_kernel_for(p.n);
    int count = 0;
    for (int j0 = 0; j0 < p.rows; j0 += count) {
        // Ring rows 0..count+1 hold source rows j0-1 .. j0+count; the last
        // two rows of one band are the first two of the next.
        const int carried = j0 == 0 ? 0 : 2;
        if (carried != 0)
            std::memmove(ring, ring + static_cast<std::ptrdiff_t>(count) * p.read_w,
                         sizeof(std::uint16_t) * 2 * p.read_w);
        count = std::min(p.band, p.rows - j0);
        for (int slot = carried; slot < count + 2; ++slot)
            convert_row(src, g, p, j0 - 1 + slot, ring, slot);
        for (int r = 0; r < count; ++r) {
            const std::uint16_t* row = ring + static_cast<std::ptrdiff_t>(r + 1) * p.read_w;
            const int out_y = p.n * (j0 + r);
            row_kernel(row - p.read_w, row, row + p.read_w, g.w, p.columns,
                       pixel_at(dst, g.max_w, 0, out_y), g.max_w, p.out_w,
                       std::min(p.n, p.out_h - out_y));
        }
    }
}

}  // namespace

int hqx_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n) {
    if (!luts_ready()) return 0;
    const frame_geometry g = read_geometry(fpip);
    const band_plan plan = plan_bands(g, n);
    if (plan.rows > 0 && plan.columns > 0) {
        std::size_t bytes = 0;
        if (!image_bytes(plan.read_w, std::int64_t{plan.band} + 2, sizeof(std::uint16_t), &bytes))
            return 0;
        auto* ring = static_cast<std::uint16_t*>(platform_malloc(bytes));
        if (ring == nullptr) return 0;
        magnify_bands(src, dst, g, plan, ring);
        platform_free(ring);
    }
    store_enlarged_size(fpip, g, n);
    return 1;
}
