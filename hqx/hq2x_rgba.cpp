/*
 * Instantiates the hq2x rules for RGBA pictures, with a separate working-memory size.
 */
#include "hqx/hq2x_table.h"
#include "hqx/kernels.h"
#include "hqx/rgba_blocks.h"

const rgba_kernel hq2x_rgba_kernel = {2, hqx::magnify_rgba_band<hqx::hq2x::kernel>,
                                      hqx::hq_rgba_walk_bytes<2>};
