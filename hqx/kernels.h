// The three hq kernels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/filter_api.h"
#include "frame/geometry.h"
#include "hqx/kernel_walk.h"

// RGB565 source (packed rows of `width`) into RGB32 destination rows `BpL`
// bytes apart. False, with nothing written, when the kernel's working
// memory cannot be had.
bool hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
bool hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);
bool hq4x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL);

// One frame of each kernel from the host's picture straight into the host's
// destination, cut at the capacity; `rows` is working memory carved for
// hqx::hq_columns(g, N) columns.
using hq_frame_fn = void (*)(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g,
                             const hqx::walk_rows& rows);
void hq2x_yc(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g,
             const hqx::walk_rows& rows);
void hq3x_yc(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g,
             const hqx::walk_rows& rows);
void hq4x_yc(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g,
             const hqx::walk_rows& rows);
