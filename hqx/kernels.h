// The three hq kernels, on the host's cells and on RGBA pictures.
#pragma once

#include "frame/kernel.h"
#include "frame/rgba_kernel.h"

extern const frame_kernel hq2x_kernel;
extern const frame_kernel hq3x_kernel;
extern const frame_kernel hq4x_kernel;
extern const rgba_kernel hq2x_rgba_kernel;
extern const rgba_kernel hq3x_rgba_kernel;
extern const rgba_kernel hq4x_rgba_kernel;

