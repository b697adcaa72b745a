// The tool's conversion between 8-bit RGB pictures and the host's
// PIXEL_YC: BT.601 full range. Luma Y' = 0.299 R + 0.587 G + 0.114 B and
// the colour differences Pb = (B - Y') / 1.772, Pr = (R - Y') / 1.402
// are scaled by 4096 / 255, so that y runs 0..4096 from black to white
// and cb, cr about -2048..2048. Every 8-bit colour survives the round trip.
#pragma once

#include <cstdint>

#include "frame/pixel_yc.h"

struct rgb8 {
    std::uint8_t r, g, b;
};

PIXEL_YC rgb_to_yc(rgb8 c);
// The inverse; values outside the RGB cube are clamped to it.
rgb8 yc_to_rgb(const PIXEL_YC& p);
