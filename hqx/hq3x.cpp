#include "hqx/hq3x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

bool hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    return hqx::magnify_rgb565<hqx::hq3x::kernel>(src, dst, width, height, BpL);
}

void hq3x_yc(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g,
             const hqx::walk_rows& rows) {
    hqx::magnify_yc<hqx::hq3x::kernel>(src, dst, g, rows);
}
