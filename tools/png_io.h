// PNG files in and out with libpng. Any PNG is read as 8-bit RGB with its
// samples as stored (palette and grey expanded, 16-bit samples scaled, no
// gamma applied); an alpha channel or transparency is dropped.
#pragma once

#include <string>
#include <vector>

#include "tools/host_color.h"

struct rgb_image {
    int width = 0, height = 0;
    std::vector<rgb8> pixels;  // rows packed
    bool had_alpha = false;
};

// Throws tool_error naming the file and what is wrong with it.
rgb_image read_png(const std::string& path);

// Writes a temporary file in the folder of `path` and renames it to `path`
// once complete, so that a failure never leaves a partial file. Throws
// tool_error.
void write_png(const std::string& path, const rgb_image& image);
