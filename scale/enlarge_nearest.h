// Pixel replication: every source pixel becomes an N by N block.
#pragma once

#include "frame/kernel.h"
#include "frame/rgba_kernel.h"

extern const frame_kernel replicate2x_kernel;
extern const frame_kernel replicate3x_kernel;
extern const frame_kernel replicate4x_kernel;
extern const rgba_kernel replicate2x_rgba_kernel;
extern const rgba_kernel replicate3x_rgba_kernel;
extern const rgba_kernel replicate4x_rgba_kernel;
