// Pictures the tool's tests make, write and read back.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/png_io.h"

// Random colours; with `alpha`, random alpha too, a quarter of it 0 and a
// quarter 255.
rgb_image random_picture(int width, int height, unsigned seed, bool alpha = false);

void save_png(const std::string& path, const rgb_image& image);

// A PNG in one of libpng's simplified formats, samples packed.
void write_png_as(const std::string& path, int width, int height, png_uint_32 format,
                  const std::vector<unsigned char>& samples);

// A palette picture of the indices, in PNG_FORMAT_RGB_COLORMAP or
// PNG_FORMAT_RGBA_COLORMAP with the entries' colours packed.
void write_palette_png(const std::string& path, int width, int height, png_uint_32 format,
                       const std::vector<unsigned char>& indices,
                       const std::vector<unsigned char>& colours);
// A 2 by 1 palette picture of entries 1 and 0.
void write_two_colour_palette_png(const std::string& path, png_uint_32 format,
                                  const std::vector<unsigned char>& colours);

// A PNG chunk: length, type, data and CRC.
std::string png_chunk(const char* type, const std::string& data);
// The signature and IHDR of an 8-bit RGB picture of the size, interlaced
// (Adam7) or not.
std::string png_signature_and_header(std::uint32_t width, std::uint32_t height,
                                     bool interlaced = false);

// The colour type byte of the file's IHDR: 2 RGB, 6 RGBA.
int png_colour_type(const std::string& path);

inline std::size_t pixel_index(const rgb_image& image, int x, int y) {
    return static_cast<std::size_t>(y) * image.width + x;
}
inline const rgb8& at(const rgb_image& image, int x, int y) {
    return image.pixels[pixel_index(image, x, y)];
}
inline bool same(const rgb8& a, const rgb8& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
