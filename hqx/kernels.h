// The three hq kernels.
#pragma once

#include "frame/kernel.h"

extern const frame_kernel hq2x_kernel;
extern const frame_kernel hq3x_kernel;
extern const frame_kernel hq4x_kernel;

