/*
 * Pairs the hq4x rules with the RGBA band function and its memory size.
 */
#include "hqx/hq4x_table.h"
#include "hqx/kernels.h"
#include "hqx/rgba_blocks.h"

const rgba_kernel hq4x_rgba_kernel = {4, hqx::magnify_rgba_band<hqx::hq4x::kernel>,
                                      hqx::hq_rgba_walk_bytes<4>};
