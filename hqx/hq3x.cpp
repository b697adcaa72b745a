#include "hqx/hq3x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"

void hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    hqx::walk_frame<hqx::hq3x::kernel>(src, dst, width, height, BpL);
}
