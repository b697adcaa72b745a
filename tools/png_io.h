// PNG files in and out with libpng. Any PNG is read as 8-bit RGB with its
// samples as stored (palette and grey expanded, 16-bit samples scaled, no
// gamma applied) and an 8-bit alpha plane when it has transparency: an
// alpha channel, or a palette or colour marked transparent. Beside the
// picture, the reader tells how the file stored its colours, so that a
// picture made of the file's own pixels can be written the same way. PNGs
// are written at 8 bits a sample, row band by row band.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/host_color.h"

struct rgb_image {
    int width = 0, height = 0;
    std::vector<rgb8> pixels;          // rows packed
    std::vector<std::uint8_t> alpha;  // one a pixel, rows packed; empty when opaque
};

enum class png_colours { rgb, grey, palette };

// How a PNG is written: RGB, grey (each pixel's mean of R, G and B) or
// palette indices (each pixel's nearest entry), with an alpha channel or
// not; a palette's transparency is its tRNS entries.
struct png_layout {
    png_colours colours = png_colours::rgb;
    bool alpha = false;
    std::vector<rgb8> palette;                // palette only
    std::vector<std::uint8_t> palette_alpha;  // its tRNS entries, when it has any
};

// A picture as read, and how its file stored it (the alpha channel being
// the picture's alpha plane).
struct png_picture {
    rgb_image image;
    png_layout stored;
};

// An input open for reading: a file, or standard input for "-".
struct png_input {
    std::string name;  // for messages
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, nullptr};
};

// Opens the file ("-": standard input, which must be open). Throws
// tool_error naming it.
png_input open_png_input(const std::string& path);

// Called with the size the file's header gives, before any pixel is
// decoded; throws tool_error to refuse the picture.
using png_size_check = std::function<void(int width, int height)>;

// Reads a PNG from the stream, from where it stands, up to the end of the
// picture's rows (what follows is left unread); `name` is the file's name
// in messages. An alpha plane of 255 only is left out. Throws tool_error
// naming the file and what is wrong.
png_picture read_png_picture(std::FILE* file, const std::string& name,
                             const png_size_check& check);
rgb_image read_png_from(std::FILE* file, const std::string& name);
// The same from the file ("-": standard input).
rgb_image read_png(const std::string& path);

// RGB, with alpha when the image has an alpha plane.
png_layout rgb_layout(const rgb_image& image);

// What keeps a PNG of this size from being written or read back (a side
// beyond libpng's limits), or "".
std::string png_size_problem(std::int64_t width, std::int64_t height);

struct png_write_state;

// A PNG being written, row band by row band.
struct png_writer {
    png_writer();
    ~png_writer();
    png_writer(const png_writer&) = delete;
    png_writer& operator=(const png_writer&) = delete;
    std::unique_ptr<png_write_state> state;
};

// Each gives "" or what went wrong. The bands, top to bottom, are of the
// started width and hold the started height between them, with an alpha
// plane when the layout has alpha.
std::string start_png(png_writer* writer, std::FILE* out, int width, int height,
                      const png_layout& layout);
std::string write_png_rows(png_writer* writer, const rgb_image& band);
std::string finish_png(png_writer* writer);

// The whole image in the layout, or in RGB(A); gives "" or what went wrong.
std::string write_png(std::FILE* out, const rgb_image& image, const png_layout& layout);
std::string write_png(std::FILE* out, const rgb_image& image);
