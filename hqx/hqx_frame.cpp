#include "hqx/hqx_frame.h"

#include <cstddef>

#include "frame/geometry.h"
#include "hqx/kernels.h"
#include "hqx/luts.h"
#include "hqx/yc_blocks.h"
#include "platform/platform.h"

namespace {

hq_frame_fn kernel_for(int n) {
    switch (n) {
        case 2: return hq2x_yc;
        case 3: return hq3x_yc;
        default: return hq4x_yc;
    }
}

}  // namespace

// The kernel walks the picture row by row and needs three source rows of
// working memory, for the columns that reach the capacity; rows and columns
// cut off by the capacity are neither converted nor magnified.
int hqx_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n) {
    if (!luts_ready()) return 0;
    const frame_geometry g = read_geometry(fpip);
    const int columns = hqx::hq_columns(g, n);
    if (columns > 0 && g.h > 0) {
        std::size_t bytes = 0;
        if (!hqx::walk_rows_bytes(columns, &bytes)) return 0;
        void* memory = platform_malloc(bytes);
        if (memory == nullptr) return 0;
        kernel_for(n)(src, dst, g, hqx::carve_walk_rows(memory, columns));
        platform_free(memory);
    }
    store_enlarged_size(fpip, g, n);
    return 1;
}
