#include "hqx/hq2x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

void hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    hqx::walk_frame<hqx::hq2x::kernel>(src, dst, width, height, BpL);
}

void hq2x_row_yc(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
                 int width, int columns, PIXEL_YC* out, std::ptrdiff_t stride, int out_w,
                 int rows) {
    hqx::walk_row_yc<hqx::hq2x::kernel>(above, row, below, width, columns, out, stride, out_w,
                                          rows);
}
