// Pixel replication: every source pixel becomes an N by N block.
#pragma once

#include "frame/kernel.h"

extern const frame_kernel replicate2x_kernel;
extern const frame_kernel replicate3x_kernel;
extern const frame_kernel replicate4x_kernel;
