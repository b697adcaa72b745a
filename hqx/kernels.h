// The three hq kernels: RGB565 source (packed rows of `width`) into RGB32
// destination rows `BpL` bytes apart.
#pragma once

#include <cstddef>
#include <cstdint>

void hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
void hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
void hq4x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);

// One row of blocks of each kernel, for a picture processed in bands: the
// first `columns` pixels of `row` of a picture `width` wide, with its rows
// above and below; output rows `stride` pixels apart.
using hq_row_fn = void (*)(const std::uint16_t* above, const std::uint16_t* row,
                           const std::uint16_t* below, int width, int columns,
                           std::uint32_t* out, std::ptrdiff_t stride);
void hq2x_row(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
              int width, int columns, std::uint32_t* out, std::ptrdiff_t stride);
void hq3x_row(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
              int width, int columns, std::uint32_t* out, std::ptrdiff_t stride);
void hq4x_row(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
              int width, int columns, std::uint32_t* out, std::ptrdiff_t stride);
