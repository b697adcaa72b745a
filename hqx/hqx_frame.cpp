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

// The enlarged band is sized to stay in cache: about this many RGB32 values.
constexpr std::int64_t BAND_OUTPUT_PIXELS = 1 << 16;

hq_row_fn row_kernel_for(int n) {
    switch (n) {
        case 2: return hq2x_row;
        case 3: return hq3x_row;
        default: return hq4x_row;
    }
}

int ceil_div(int a, int b) { return (a + b - 1) / b; }

// The picture is magnified in bands of source rows. Each band's RGB565 rows
// carry the row above and the row below (the edge row itself beyond the
// picture), and only source rows and columns that reach the output inside
// the capacity are converted and magnified.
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
    const std::int64_t per_row = std::int64_t{n} * n * std::max(p.columns, 1);
    p.band = static_cast<int>(std::clamp<std::int64_t>(BAND_OUTPUT_PIXELS / per_row, 1,
                                                        std::max(p.rows, 1)));
    return p;
}

struct band_buffers {
    std::uint16_t* rgb565 = nullptr;  // band + 2 rows of read_w values
    std::uint32_t* rgb32 = nullptr;   // n * band rows of n * columns values
};

bool allocate_bands(const band_plan& p, band_buffers* b) {
    std::size_t small_bytes = 0, large_bytes = 0;
    if (!image_bytes(p.read_w, std::int64_t{p.band} + 2, sizeof(std::uint16_t), &small_bytes) ||
        !image_bytes(std::int64_t{p.n} * p.columns, std::int64_t{p.n} * p.band,
                     sizeof(std::uint32_t), &large_bytes))
        return false;
    b->rgb565 = static_cast<std::uint16_t*>(platform_malloc(small_bytes));
    b->rgb32 = static_cast<std::uint32_t*>(platform_malloc(large_bytes));
    if (b->rgb565 != nullptr && b->rgb32 != nullptr) return true;
    platform_free(b->rgb565);
    platform_free(b->rgb32);
    return false;
}

void release_bands(band_buffers* b) {
    platform_free(b->rgb565);
    platform_free(b->rgb32);
}

// Source row `y` (clamped to the picture) into RGB565 ring row `slot`.
void convert_row(const PIXEL_YC* src, const frame_geometry& g, const band_plan& p, int y,
                 std::uint16_t* ring, int slot) {
    const int row = std::clamp(y, 0, g.h - 1);
    yc_to_rgb565(pixel_at(src, g.max_w, 0, row), ring + static_cast<std::ptrdiff_t>(slot) * p.read_w,
                 p.read_w, 1, g.max_w, 1, p.read_w, 1);
}

void magnify_bands(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g,
                   const band_plan& p, const band_buffers& b) {
    const hq_row_fn row_kernel = row_kernel_for(p.n);
    const std::ptrdiff_t out_stride = static_cast<std::ptrdiff_t>(p.n) * p.columns;
    std::uint16_t* const ring = b.rgb565;
    int count = 0;
    for (int j0 = 0; j0 < p.rows; j0 += count) {
        // Ring rows 0..count+1 hold source rows j0-1 .. j0+count.
        const int carried = j0 == 0 ? 0 : 2;
        if (carried != 0)
            std::memmove(ring, ring + static_cast<std::ptrdiff_t>(count) * p.read_w,
                         sizeof(std::uint16_t) * 2 * p.read_w);
        count = std::min(p.band, p.rows - j0);
        for (int slot = carried; slot < count + 2; ++slot)
            convert_row(src, g, p, j0 - 1 + slot, ring, slot);
        for (int r = 0; r < count; ++r) {
            const std::uint16_t* row = ring + static_cast<std::ptrdiff_t>(r + 1) * p.read_w;
            row_kernel(row - p.read_w, row, row + p.read_w, g.w, p.columns,
                       b.rgb32 + r * p.n * out_stride, out_stride);
        }
        const int out_y = p.n * j0;
        rgb32_to_yc(b.rgb32, pixel_at(dst, g.max_w, 0, out_y), p.out_w, p.out_h - out_y,
                    static_cast<int>(out_stride), p.n * count, g.max_w, g.max_h - out_y);
    }
}

}  // namespace

int hqx_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n) {
    if (!luts_ready()) return 0;
    const frame_geometry g = read_geometry(fpip);
    const band_plan plan = plan_bands(g, n);
    if (plan.rows > 0 && plan.columns > 0) {
        band_buffers buffers;
        if (!allocate_bands(plan, &buffers)) return 0;
        magnify_bands(src, dst, g, plan, buffers);
        release_bands(&buffers);
    }
    store_enlarged_size(fpip, g, n);
    return 1;
}
