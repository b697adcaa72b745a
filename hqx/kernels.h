// The three hq kernels: RGB565 source (packed rows of `width`) into RGB32
// destination rows `BpL` bytes apart.
#pragma once

#include <cstdint>

void hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
void hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
void hq4x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
