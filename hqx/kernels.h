// The three hq kernels: RGB565 source (packed rows of `width`) into RGB32
// destination rows `BpL` bytes apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/filter_api.h"

void hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
void hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
void hq4x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);

// One row of blocks of each kernel straight into the host's image, for a
// picture processed row by row: the first `columns` pixels of `row` of a
// picture `width` wide, with its rows above and below, into `out` (rows
// `stride` pixels apart), cut at `out_w` columns and `rows` rows.
using hq_row_fn = void (*)(const std::uint16_t* above, const std::uint16_t* row,
                           const std::uint16_t* below, int width, int columns, PIXEL_YC* out,
                           std::ptrdiff_t stride, int out_w, int rows);
void hq2x_row_yc(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
                 int width, int columns, PIXEL_YC* out, std::ptrdiff_t stride, int out_w,
                 int rows);
void hq3x_row_yc(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
                 int width, int columns, PIXEL_YC* out, std::ptrdiff_t stride, int out_w,
                 int rows);
void hq4x_row_yc(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
                 int width, int columns, PIXEL_YC* out, std::ptrdiff_t stride, int out_w,
                 int rows);
