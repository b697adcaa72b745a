// PNG files in and out with libpng. Any PNG is read as 8-bit RGB with its
// samples as stored (palette and grey expanded, 16-bit samples scaled, no
// gamma applied) and an 8-bit alpha plane when it has transparency: an
// alpha channel, or a palette or colour marked transparent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/host_color.h"

struct rgb_image {
    int width = 0, height = 0;
    std::vector<rgb8> pixels;          // rows packed
    std::vector<std::uint8_t> alpha;  // one a pixel, rows packed; empty when opaque
};

// Reads a PNG from the file ("-": standard input). An alpha plane of 255
// only is left out. Throws tool_error naming the file and what is wrong.
rgb_image read_png(const std::string& path);
// The same from an open stream, read from where it stands; `name` is the
// file's name in messages.
rgb_image read_png_from(std::FILE* file, const std::string& name);

// Writes 8-bit RGB, or RGBA when the image has an alpha plane; gives "" or
// what went wrong.
std::string write_png(std::FILE* out, const rgb_image& image);
