#include "hqx/hq4x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"

void hq4x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    hqx::walk_frame<hqx::hq4x::kernel>(src, dst, width, height, BpL);
}
