/*
 * Compiles the hq2x rule table into a band magnifier for YC frames.
 */
#include "hqx/hq2x_table.h"
#include "hqx/kernels.h"
#include "hqx/yc_blocks.h"

const frame_kernel hq2x_kernel = {2, hqx::magnify_band<hqx::hq2x::kernel>, hqx::hq_walk_bytes<2>};
