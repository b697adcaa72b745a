/*
 * Builds the 3x YC kernel; its scale, band function and byte count must agree.
 */
#include "hqx/hq3x_table.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

const frame_kernel hq3x_kernel = {3, hqx::magnify_band<hqx::hq3x::kernel>, hqx::hq_walk_bytes<3>};
