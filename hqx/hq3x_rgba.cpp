/*
 * Puts the hq3x rules behind the RGBA band function, sharing the YC kernel's table.
 */
#include "hqx/hq3x_table.h"
#include "hqx/kernels.h"
#include "hqx/rgba_blocks.h"

const rgba_kernel hq3x_rgba_kernel = {3, hqx::magnify_rgba_band<hqx::hq3x::kernel>,
                                      hqx::hq_rgba_walk_bytes<3>};
