// Conversions between the host's PIXEL_YC frames and the RGB images of the
// hq modes, in exact integer arithmetic.
#pragma once

#include <cstdint>

#include "color/rgb32_terms.h"
#include "frame/pixel_yc.h"

std::uint16_t yc_pixel_to_rgb565(const PIXEL_YC& p);
// The first `count` pixels of one row.
void yc_row_to_rgb565(const PIXEL_YC* row, std::uint16_t* out, int count);

// Both convert min(width, src_width, dst_width) columns of
// min(height, src_height, dst_height) rows; src_width and dst_width are the
// row lengths of the two images.
void yc_to_rgb565(const PIXEL_YC* src, std::uint16_t* dst, int width, int height,
                  int src_width, int src_height, int dst_width, int dst_height);
void rgb32_to_yc(const std::uint32_t* src, PIXEL_YC* dst, int width, int height,
                 int src_width, int src_height, int dst_width, int dst_height);
