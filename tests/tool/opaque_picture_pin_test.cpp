// The picture command's output for an opaque picture, pinned by hashes of
// its pixels in every mode: the path that pictures with transparency take
// must leave opaque pictures exactly as they were.
#include <cstdint>
#include <random>

#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

std::uint64_t pixel_hash(const rgb_image& image) {
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const rgb8& c : image.pixels) add(c.r), add(c.g), add(c.b);
    return hash;
}

// Odd sizes; a few light and dark colours, some a level or two apart, so
// that the Scale rules meet neighbours equal within the tolerances and the
// hq rules meet both similar and differing ones.
rgb_image pinned_picture() {
    constexpr rgb8 COLOURS[] = {{250, 240, 200}, {248, 238, 201}, {120, 200, 90},
                                {30, 30, 60},    {200, 60, 50},   {255, 255, 255}};
    std::mt19937 random(29);
    rgb_image image{13, 11, {}, {}};
    for (int i = 0; i < image.width * image.height; ++i)
        image.pixels.push_back(COLOURS[random() % std::size(COLOURS)]);
    return image;
}

class opaque_picture_pin : public tool_test {};

TEST_F(opaque_picture_pin, every_mode) {
    struct pin {
        const char* mode;
        std::uint64_t hash;
    };
    const pin pins[] = {
        {"2x", 0x449dacf886269655},
        {"scale2x", 0x7a731e07e23d8c99},
        {"hq2x", 0x2b660645426b0b0f},
        {"3x", 0x299f65d8e8b26921},
        {"scale3x", 0xa72f63bd9c502c9b},
        {"hq3x", 0x81dcdc3de7e6c469},
        {"4x", 0xe47d0696db6e9365},
        {"scale4x", 0xde8eea0a1ce3ae9a},
        {"hq4x", 0x284d57a4dcbff736},
    };
    save_png(path("in.png"), pinned_picture());
    for (const pin& p : pins) {
        const tool_run r = run({"--mode", p.mode, path("in.png"), path("out.png")});
        ASSERT_EQ(r.status, 0) << p.mode << ": " << r.err;
        const rgb_image out = read_png(path("out.png"));
        EXPECT_TRUE(out.alpha.empty()) << p.mode;
        EXPECT_EQ(pixel_hash(out), p.hash) << p.mode << std::hex << " gave 0x" << pixel_hash(out);
    }
}

}  // namespace
