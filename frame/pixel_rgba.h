// A pixel of an RGBA picture: 8 bits a channel in the order r, g, b, a,
// alpha not premultiplied, as the editor's 64-bit successor and PNG files
// hold them.
#pragma once

#include <cstdint>

struct pixel_rgba {
    std::uint8_t r, g, b, a;
};

static_assert(sizeof(pixel_rgba) == 4, "a pixel is four bytes");
