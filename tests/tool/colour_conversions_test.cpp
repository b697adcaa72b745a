// The tool's two conversions to the host's YC scale and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/host_color.h"
#include "tools/studio_color.h"

namespace {

TEST(host_color, every_rgb_colour_survives_the_round_trip) {
    long failures = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const rgb8 c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                             static_cast<std::uint8_t>(b)};
                const rgb8 back = yc_to_rgb(rgb_to_yc(c));
                failures += back.r != c.r || back.g != c.g || back.b != c.b;
            }
    EXPECT_EQ(failures, 0);
}

TEST(host_color, scale_of_black_white_and_the_primaries) {
    struct anchor {
        rgb8 colour;
        short y, cb, cr;
    };
    const anchor anchors[] = {
        {{0, 0, 0}, 0, 0, 0},
        {{255, 255, 255}, 4096, 0, 0},
        {{128, 128, 128}, 2056, 0, 0},
        {{0, 0, 255}, 467, 2048, -333},
        {{255, 0, 0}, 1225, -691, 2048},
    };
    for (const anchor& a : anchors) {
        const PIXEL_YC p = rgb_to_yc(a.colour);
        EXPECT_EQ(p.y, a.y) << int{a.colour.r} << "," << int{a.colour.g} << "," << int{a.colour.b};
        EXPECT_EQ(p.cb, a.cb);
        EXPECT_EQ(p.cr, a.cr);
    }
}

TEST(host_color, values_outside_the_cube_are_clamped) {
    const rgb8 over = yc_to_rgb(PIXEL_YC{5000, 0, 0});
    const rgb8 under = yc_to_rgb(PIXEL_YC{-300, 0, 0});
    EXPECT_EQ(over.r, 255);
    EXPECT_EQ(over.b, 255);
    EXPECT_EQ(under.g, 0);
    const rgb8 blue = yc_to_rgb(PIXEL_YC{0, 2048, 0});  // green would be -44
    EXPECT_EQ(blue.r, 0);
    EXPECT_EQ(blue.g, 0);
    EXPECT_EQ(blue.b, 226);
}

TEST(studio_color, every_8_bit_code_survives_the_round_trip) {
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint16_t>(code);
        const studio_sample back = yc_to_studio(studio_to_yc({c, c, c}, 8), 8);
        EXPECT_EQ(back.y, c);
        EXPECT_EQ(back.cb, c);
        EXPECT_EQ(back.cr, c);
    }
}

TEST(studio_color, nominal_ranges_map_to_the_yc_scale) {
    struct anchor {
        int depth;
        studio_sample sample;
        short y, cb, cr;
    };
    const anchor anchors[] = {
        {8, {16, 128, 128}, 0, 0, 0},
        {8, {235, 16, 240}, 4096, -2048, 2048},
        {8, {0, 0, 255}, -299, -2341, 2322},
        {16, {16 << 8, 128 << 8, 128 << 8}, 0, 0, 0},
        {16, {235 << 8, 16 << 8, 240 << 8}, 4096, -2048, 2048},
    };
    for (const anchor& a : anchors) {
        const PIXEL_YC p = studio_to_yc(a.sample, a.depth);
        EXPECT_EQ(p.y, a.y) << a.depth << " bits, luma " << a.sample.y;
        EXPECT_EQ(p.cb, a.cb);
        EXPECT_EQ(p.cr, a.cr);
    }
}

TEST(studio_color, every_16_bit_code_comes_back_within_half_a_yc_step) {
    int worst = 0;
    for (int code = 0; code < 65536; ++code) {
        const auto c = static_cast<std::uint16_t>(code);
        const studio_sample back = yc_to_studio(studio_to_yc({c, c, c}, 16), 16);
        worst = std::max(
            {worst, std::abs(back.y - code), std::abs(back.cb - code), std::abs(back.cr - code)});
    }
    EXPECT_LE(worst, 7);
}

TEST(studio_color, nominal_yc_values_survive_16_bit_samples) {
    for (int v = 0; v <= 4096; ++v) {
        const PIXEL_YC p{static_cast<short>(v), static_cast<short>(v - 2048),
                         static_cast<short>(2048 - v)};
        const PIXEL_YC back = studio_to_yc(yc_to_studio(p, 16), 16);
        EXPECT_EQ(back.y, p.y);
        EXPECT_EQ(back.cb, p.cb);
        EXPECT_EQ(back.cr, p.cr);
    }
}

}  // namespace
