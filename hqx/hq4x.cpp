#include "hqx/hq4x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

bool hq4x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    return hqx::magnify_rgb565<hqx::hq4x::kernel>(src, dst, width, height, BpL);
}

const frame_kernel hq4x_kernel = {
    {{4, hqx::magnify_band<hqx::hq4x::kernel>, hqx::hq_walk_bytes<4>}}, 1};
