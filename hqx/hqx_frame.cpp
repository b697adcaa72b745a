#include "hqx/hqx_frame.h"

#include <cstdint>

#include "color/yc_rgb.h"
#include "host/frame_geometry.h"
#include "host/image_size.h"
#include "hqx/kernels.h"
#include "hqx/luts.h"
#include "platform/platform.h"

namespace {

using kernel_fn = void (*)(const std::uint16_t*, std::uint32_t*, int, int, int);

kernel_fn kernel_for(int n) {
    switch (n) {
        case 2: return hq2x_32;
        case 3: return hq3x_32;
        default: return hq4x_32;
    }
}

}  // namespace

int hqx_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n) {
    if (!luts_ready()) return 0;
    const frame_geometry g = read_geometry(fpip);
    std::size_t small_bytes = 0, large_bytes = 0;
    if (!image_bytes(g.w, g.h, sizeof(std::uint16_t), &small_bytes)) return 0;
    if (!image_bytes(std::int64_t{n} * g.w, std::int64_t{n} * g.h, sizeof(std::uint32_t),
                     &large_bytes))
        return 0;
    // The kernel's row length in bytes and the enlarged height are ints.
    if (std::int64_t{n} * g.w * 4 > INT32_MAX || std::int64_t{n} * g.h > INT32_MAX) return 0;

    auto* rgb565 = static_cast<std::uint16_t*>(platform_malloc(small_bytes));
    auto* rgb32 = static_cast<std::uint32_t*>(platform_malloc(large_bytes));
    if (rgb565 == nullptr || rgb32 == nullptr) {
        platform_free(rgb565);
        platform_free(rgb32);
        return 0;
    }
    yc_to_rgb565(src, rgb565, g.w, g.h, g.max_w, g.max_h, g.w, g.h);
    kernel_for(n)(rgb565, rgb32, g.w, g.h, n * g.w * 4);
    rgb32_to_yc(rgb32, dst, n * g.w, n * g.h, n * g.w, n * g.h, g.max_w, g.max_h);
    platform_free(rgb565);
    platform_free(rgb32);
    store_enlarged_size(fpip, g, n);
    return 1;
}
