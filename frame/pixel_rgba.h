// A pixel of a picture with transparency: four 8-bit channels in the order
// r, g, b, a, alpha not premultiplied.
#pragma once

#include <cstdint>

struct pixel_rgba { std::uint8_t r, g, b, a; };
