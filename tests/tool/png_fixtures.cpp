#include "tests/tool/png_fixtures.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/tool/tool_runner.h"

rgb_image random_picture(int width, int height, unsigned seed, bool alpha) {
    std::mt19937 random(seed);
    rgb_image image{width, height, {}, {}};
    for (int i = 0; i < width * height; ++i) {
        image.pixels.push_back(rgb8{static_cast<std::uint8_t>(random()),
                                    static_cast<std::uint8_t>(random()),
                                    static_cast<std::uint8_t>(random())});
        if (!alpha) continue;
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
    EXPECT_EQ(std::fclose(file), 0);
}

void write_png_as(const std::string& path, int width, int height, png_uint_32 format,
                  const std::vector<unsigned char>& samples) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr), 0);
}

void write_two_colour_palette_png(const std::string& path, png_uint_32 format,
                                  const std::vector<unsigned char>& colours) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = format;
    image.colormap_entries = 2;
    const unsigned char indices[] = {1, 0};
    ASSERT_NE(
        png_image_write_to_file(&image, path.c_str(), 0, indices, 0, colours.data()), 0);
}

int png_colour_type(const std::string& path) {
    const std::string bytes = read_file(path);
    return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1;
}
