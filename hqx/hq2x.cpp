#include "hqx/hq2x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

bool hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    return hqx::magnify_rgb565<hqx::hq2x::kernel>(src, dst, width, height, BpL);
}

const frame_kernel hq2x_kernel = {
    {{2, hqx::magnify_band<hqx::hq2x::kernel>, hqx::hq_walk_bytes<2>}}, 1};
