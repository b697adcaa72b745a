/*
 * Builds the 4x YC kernel, which writes sixteen cells per source pixel.
 */
#include "hqx/hq4x_table.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

const frame_kernel hq4x_kernel = {4, hqx::magnify_band<hqx::hq4x::kernel>, hqx::hq_walk_bytes<4>};
