// The tool's two conversions to the host's YC scale and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "color/rgb_yc.h"
#include "tools/host_color.h"
#include "tools/studio_color.h"
#include "tests/tool/plain_conversions.h"

namespace {

// Walks all 16,777,216 colours and counts the failures, so that a broken conversion gives one
// message instead of millions.
TEST(host_color, every_rgb_colour_survives_the_round_trip) {
    long failures = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const rgb8 c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                             static_cast<std::uint8_t>(b)};
                const rgb8 back = yc_to_rgb(rgb_to_yc(c));
                // The sum takes the whole || expression, so a colour adds 1 at most, however many
                // of its channels differ.
                failures += back.r != c.r || back.g != c.g || back.b != c.b;
            }
    EXPECT_EQ(failures, 0);
}

// The RGBA kernels compare colours on the host's scale from tables; they
// give every colour exactly the tool's values.
TEST(host_color, the_kernels_tables_give_every_colour_the_tools_values) {
    long failures = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const auto r8 = static_cast<std::uint8_t>(r), g8 = static_cast<std::uint8_t>(g),
                           b8 = static_cast<std::uint8_t>(b);
                const PIXEL_YC p = rgb_to_yc(rgb8{r8, g8, b8});
                // Packs red into the lowest byte, then green, then blue, the order in which
                // yc_bits_of_rgb takes them.
                const std::uint64_t bits = yc_bits_of_rgb(static_cast<std::uint32_t>(r8 | g8 << 8 | b8 << 16));
                // The fields hold y, cb and cr from the low end, 16 bits each. The casts compare
                // negative chroma by its bit pattern, as a cb of -691 is stored as 0xFD4D; a sign
                // spilling over into the next field or into the top 16 bits would count as a
                // failure.
                failures += static_cast<std::uint16_t>(p.y) != (bits & 0xFFFF) ||
                            static_cast<std::uint16_t>(p.cb) != (bits >> 16 & 0xFFFF) ||
                            static_cast<std::uint16_t>(p.cr) != (bits >> 32 & 0xFFFF) || bits >> 48 != 0;
            }
    EXPECT_EQ(failures, 0);
}

TEST(host_color, scale_of_black_white_and_the_primaries) {
    struct anchor {
        rgb8 colour;
        short y, cb, cr;
    };
    // White gives y 4096, so grey 128 gives 4096 * 128 / 255 = 2056.03, rounded to 2056. Greys
    // have no chroma, while pure blue and pure red reach 2048 in cb and cr.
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
    // Each channel is clamped by itself: green stops at 0 while blue keeps its 226.
    const rgb8 blue = yc_to_rgb(PIXEL_YC{0, 2048, 0});  // green would be -44
    EXPECT_EQ(blue.r, 0);
    EXPECT_EQ(blue.g, 0);
    EXPECT_EQ(blue.b, 226);
}

// Bits in a sample. The loops below take 1 << depth codes, and the anchors shift by depth - 8, so
// no depth may be under 8.
constexpr int DEPTHS[] = {8, 10, 12, 16};
constexpr studio_channel CHANNELS[] = {studio_channel::luma, studio_channel::chroma};

// Compares the scaled conversions with plain_conversions.h over their whole input: each code of
// the depth, and each value a short can hold. The scales depend only on channel and depth, so one
// pair serves both loops.
TEST(studio_color, every_code_and_every_yc_value_as_the_plain_division_gives) {
    for (const studio_channel channel : CHANNELS)
        for (const int depth : DEPTHS) {
            const studio_code_scale to_yc = studio_code_scale_of(channel, depth);
            const studio_yc_scale to_code = studio_yc_scale_of(channel, depth);
            long code_failures = 0, yc_failures = 0;
            for (int code = 0; code < 1 << depth; ++code)
                code_failures += studio_code_to_yc(static_cast<unsigned>(code), to_yc) !=
                                 plain_code_to_yc(code, channel, depth);
            // An int counter, since a short could never pass 32767 to end the loop.
            for (int yc = -32768; yc <= 32767; ++yc)
                yc_failures += studio_yc_to_code(yc, to_code) != plain_yc_to_code(yc, channel, depth);
            EXPECT_EQ(code_failures, 0) << depth << " bits";
            EXPECT_EQ(yc_failures, 0) << depth << " bits";
        }
}

TEST(studio_color, the_8_bit_table_holds_every_code) {
    const studio_8bit_table& table = studio_8bit_to_yc();
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(table.luma[code], plain_code_to_yc(code, studio_channel::luma, 8));
        EXPECT_EQ(table.chroma[code], plain_code_to_yc(code, studio_channel::chroma, 8));
    }
}

// Every code up to 12 bits survives; at 16 bits the YC scale is coarser.
TEST(studio_color, every_code_comes_back_as_the_depth_allows) {
    for (const studio_channel channel : CHANNELS)
        for (const int depth : DEPTHS) {
            const studio_code_scale to_yc = studio_code_scale_of(channel, depth);
            const studio_yc_scale to_code = studio_yc_scale_of(channel, depth);
            int worst = 0;
            for (int code = 0; code < 1 << depth; ++code) {
                const short yc = studio_code_to_yc(static_cast<unsigned>(code), to_yc);
                worst = std::max(worst, std::abs(studio_yc_to_code(yc, to_code) - code));
            }
            // At 16 bits the 219 * 256 = 56064 nominal luma codes share 4096 YC steps, about 13.7
            // codes a step, and chroma has 14, so rounding to the nearest step moves a code by up
            // to 7. At 12 bits there are 3504 luma codes, fewer than the steps, and none is lost.
            // The test wants exactly 7, so a smaller error fails too.
            EXPECT_EQ(worst, depth == 16 ? 7 : 0) << depth << " bits";
        }
}

TEST(studio_color, nominal_ranges_map_to_the_yc_scale) {
    struct anchor {
        studio_channel channel;
        int code_8bit;
        short yc;
    };
    // Luma spreads 219 codes and chroma 224 over 4096 steps. Codes below the nominal range go on
    // along the same line without clamping: luma 0 gives -16 * 4096 / 219 = -299.3, hence -299,
    // and chroma 0 gives -128 * 4096 / 224 = -2340.6, hence -2341.
    const anchor anchors[] = {
        {studio_channel::luma, 16, 0},       {studio_channel::luma, 235, 4096},
        {studio_channel::luma, 0, -299},     {studio_channel::chroma, 128, 0},
        {studio_channel::chroma, 16, -2048}, {studio_channel::chroma, 240, 2048},
        {studio_channel::chroma, 0, -2341},
    };
    for (const int depth : DEPTHS)
        for (const anchor& a : anchors) {
            // An 8-bit code scales to a deeper sample by a shift: 235 becomes 940 at 10 bits and
            // must still give 4096.
            const unsigned code = static_cast<unsigned>(a.code_8bit) << (depth - 8);
            EXPECT_EQ(studio_code_to_yc(code, studio_code_scale_of(a.channel, depth)), a.yc)
                << depth << " bits, code " << code;
            // At 16 bits luma 0 gives -299, which lies about 3.4 codes above 0 on the way back, so
            // equality can't hold there.
            if (depth < 16) {  // deeper, a code outside the nominal range comes back within 7
                EXPECT_EQ(studio_yc_to_code(a.yc, studio_yc_scale_of(a.channel, depth)), code);
            }
        }
}

// The other direction from the code round trip: at 16 bits a YC step is wider than 13 codes, so
// rounding to a whole code moves a value by far less than half a step and it returns unchanged.
// Luma 1 lies 13.7 codes above black, rounds to 14, and 14 / 13.7 rounds to 1 again.
TEST(studio_color, nominal_yc_values_survive_16_bit_samples) {
    for (const studio_channel channel : CHANNELS) {
        const studio_code_scale to_yc = studio_code_scale_of(channel, 16);
        const studio_yc_scale to_code = studio_yc_scale_of(channel, 16);
        // Both nominal ranges span 4096 steps, luma from 0 and chroma from -2048 to 2048; both
        // ends are tested.
        const int low = channel == studio_channel::luma ? 0 : -2048;
        for (int v = low; v <= low + 4096; ++v)
            EXPECT_EQ(studio_code_to_yc(studio_yc_to_code(v, to_code), to_yc), v);
    }
}

}  // namespace
