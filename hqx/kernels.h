// The three hq kernels.
#pragma once

#include <cstdint>

#include "frame/kernel.h"

extern const frame_kernel hq2x_kernel;
extern const frame_kernel hq3x_kernel;
extern const frame_kernel hq4x_kernel;

// RGB565 source (packed rows of `width`) into RGB32 destination rows `BpL`
// bytes apart. False, with nothing written, when the kernel's working
// memory cannot be had.
bool hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
bool hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
bool hq4x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
