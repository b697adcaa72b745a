/*
 * Builds PNG test files by three routes: the tool's own writer for pictures in memory, libpng's
 * simplified writer for chosen sample formats and palettes, and chunks assembled by hand for
 * control of single bytes. The helpers that write files use fatal assertions, which end only the
 * helper, so the calling test carries on after a failure.
 */
#include "tests/tool/png_fixtures.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

#include "tests/tool/tool_runner.h"

rgb_image random_picture(int width, int height, unsigned seed, bool alpha) {
    std::mt19937 random(seed);
    rgb_image image{width, height, {}, {}};
    for (int i = 0; i < width * height; ++i) {
        // Braces evaluate the three draws left to right, so a seed gives the same picture with any
        // compiler.
        image.pixels.push_back(rgb8{static_cast<std::uint8_t>(random()),
                                    static_cast<std::uint8_t>(random()),
                                    static_cast<std::uint8_t>(random())});
        if (!alpha) continue;
        // Kinds 2 and 3 draw a further number for the alpha. Without `alpha` the vector stays
        // empty.
        const unsigned kind = random() % 4;
        image.alpha.push_back(kind == 0   ? 0
                              : kind == 1 ? 255
                                          : static_cast<std::uint8_t>(random()));
    }
    return image;
}

void save_png(const std::string& path, const rgb_image& image) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(write_png(file, image), "");
    // Buffered bytes may reach the disk only here, so closing is checked too.
    EXPECT_EQ(std::fclose(file), 0);
}

void write_png_as(const std::string& path, int width, int height, png_uint_32 format,
                  const std::vector<unsigned char>& samples) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // A row stride of 0 means packed rows; the other 0 leaves 16-bit samples unreduced.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr), 0);
}

void write_palette_png(const std::string& path, int width, int height, png_uint_32 format,
                       const std::vector<unsigned char>& indices,
                       const std::vector<unsigned char>& colours) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // Eight bytes of RGBA colours make 8 / 4 = 2 entries.
    image.colormap_entries =
        static_cast<png_uint_32>(colours.size() / PNG_IMAGE_SAMPLE_CHANNELS(format));
    ASSERT_NE(
        png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colours.data()), 0);
}

void write_two_colour_palette_png(const std::string& path, png_uint_32 format,
                                  const std::vector<unsigned char>& colours) {
    write_palette_png(path, 2, 1, format, {1, 0}, colours);
}

namespace {

std::string big_endian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

}  // namespace

std::string png_chunk(const char* type, const std::string& data) {
    // The CRC covers type and data but not the length, and the length counts the data alone.
    const std::string typed = type + data;
    const auto* bytes = reinterpret_cast<const Bytef*>(typed.data());
    return big_endian(static_cast<std::uint32_t>(data.size())) + typed +
           big_endian(static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(typed.size()))));
}

std::string png_signature_and_header(std::uint32_t width, std::uint32_t height,
                                     bool interlaced) {
    // Bit depth, colour type, compression, filter and interlace method; with both sizes, 13 bytes.
    const std::string rgb_8_bit = {8, 2, 0, 0, static_cast<char>(interlaced)};
    return "\x89PNG\r\n\x1a\n" +
           png_chunk("IHDR", big_endian(width) + big_endian(height) + rgb_8_bit);
}

int png_colour_type(const std::string& path) {
    // Byte 25 follows signature 8, length 4, type 4, sizes 8 and bit depth 1. A missing file reads
    // as empty and gives -1.
    const std::string bytes = read_file(path);
    return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1;
}
