#include "hqx/hq3x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

bool hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    return hqx::magnify_rgb565<hqx::hq3x::kernel>(src, dst, width, height, BpL);
}

const frame_kernel hq3x_kernel = {
    {{3, hqx::magnify_band<hqx::hq3x::kernel>, hqx::hq_walk_bytes<3>}}, 1};
