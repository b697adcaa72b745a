#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "color/yc_rgb.h"
#include "tests/hqx_reference.h"

namespace {

std::uint16_t yc_pixel_to_rgb565(const PIXEL_YC& p) {
    std::uint16_t w = 0;
    yc_row_to_rgb565(&p, &w, 1);
    return w;
}

// A colour 0x00RRGGBB as the cell the hq kernels store for it.
PIXEL_YC rgb32_pixel_to_yc(std::uint32_t p) { return hqx::reference::host_pixel_of(p); }

struct to565_case {
    short y, cb, cr;
    std::uint16_t rgb565;
};

TEST(yc_rgb_test, yc_to_rgb565_rows) {
    const to565_case cases[] = {
        {0, 0, 0, 0x0000},          {4096, 0, 0, 0xFFFF},       {2048, 0, 0, 0x8410},
        {1225, -691, 2048, 0xF800}, {4096, -2048, -2048, 0x4FE3}, {0, 2047, -2048, 0x017C},
        {-100, 0, 0, 0x0000},       {8000, 0, 0, 0xFFFF},       {32767, 32767, 32767, 0xF81F},
        {-32768, -32768, -32768, 0x03A0},
    };
    for (const to565_case& c : cases)
        EXPECT_EQ(yc_pixel_to_rgb565({c.y, c.cb, c.cr}), c.rgb565) << c.y << " " << c.cb << " " << c.cr;
}

// The conversion as its formula reads: each channel clamped, then cut.
std::uint16_t rgb565_reference(const PIXEL_YC& p) {
    auto shr16 = [](std::int64_t v) { return static_cast<std::int32_t>(v >= 0 ? v / 65536 : -((-v + 65535) / 65536)); };
    auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 0xFFFFF)); };
    const std::int64_t base = 255 * std::int64_t{p.y} + 3072;
    const std::int32_t r = clamp(base + shr16(22881 * std::int64_t{p.cr}) * 1024);
    const std::int32_t g = clamp(base + shr16(-11655 * std::int64_t{p.cr}) * 1024 + shr16(-5616 * std::int64_t{p.cb}) * 1024);
    const std::int32_t b = clamp(base + shr16(28919 * std::int64_t{p.cb}) * 1024);
    return static_cast<std::uint16_t>((r >> 15) * 2048 + (g >> 14) * 32 + (b >> 15));
}

// Every y with the extreme and a spread of colour differences, one pixel
// and in rows (each lane of the eight-pixel steps sees every kind of value,
// the extremes of every channel among them), and random pixels in a row
// with runs and changes.
TEST(yc_rgb_test, yc_to_rgb565_follows_its_formula) {
    const int spread[] = {-32768, -32767, -20000, -2049, -2048, -1, 0, 1, 2047, 2048, 20000, 32767};
    std::vector<PIXEL_YC> row(65536);
    std::vector<std::uint16_t> out(row.size());
    // Row r pairs y with pair (y + r) % 144 of the spread: every pair once
    // for each y over the rows, and neighbouring pixels differ in all three.
    for (int r = 0; r < 144; ++r) {
        for (int y = -32768; y <= 32767; ++y) {
            const int pair = (y + 32768 + r) % 144;
            row[y + 32768] = {short(y), short(spread[pair / 12]), short(spread[pair % 12])};
        }
        yc_row_to_rgb565(row.data(), out.data(), static_cast<int>(row.size()));
        for (std::size_t i = 0; i < row.size(); ++i) {
            const PIXEL_YC p = row[i];
            const std::uint16_t want = rgb565_reference(p);
            ASSERT_EQ(yc_pixel_to_rgb565(p), want) << p.y << " " << p.cb << " " << p.cr;
            ASSERT_EQ(out[i], want) << p.y << " " << p.cb << " " << p.cr;
        }
    }
    std::mt19937 random(3);
    row.clear();
    for (int i = 0; i < 100000; ++i) {
        const PIXEL_YC p = {short(random()), short(random()), short(random())};
        for (unsigned n = random() % 3; n-- > 0;) row.push_back(p);
    }
    out.resize(row.size());
    yc_row_to_rgb565(row.data(), out.data(), static_cast<int>(row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) ASSERT_EQ(out[i], rgb565_reference(row[i])) << i;
}

// Rows of every length up to a few steps, each from a buffer of exactly its
// size (the sanitizer build sees any read beyond it), convert every pixel
// and write nothing beyond the row.
TEST(yc_rgb_test, rows_of_every_length_convert_exactly_their_pixels) {
    std::mt19937 random(5);
    for (int count = 0; count <= 40; ++count) {
        std::vector<PIXEL_YC> row(static_cast<std::size_t>(count));
        for (PIXEL_YC& p : row) p = {short(random() % 5000 - 500), short(random() % 4500 - 2250), short(random() % 4500 - 2250)};
        std::vector<std::uint16_t> out(row.size() + 8, 0xBEEF);
        yc_row_to_rgb565(row.data(), out.data(), count);
        for (int i = 0; i < count; ++i) ASSERT_EQ(out[i], rgb565_reference(row[i])) << count << " " << i;
        for (std::size_t i = row.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0xBEEF) << count;
    }
}

struct toyc_case {
    std::uint32_t rgb32;
    short y, cb, cr;
};

TEST(yc_rgb_test, rgb32_to_yc_rows) {
    const toyc_case cases[] = {
        {0x000000, 45, 10, 13},      {0xFFFFFF, 4141, 10, 13},   {0xFF0000, 1270, -681, 2061},
        {0x00FF00, 2449, -1347, -1702}, {0x0000FF, 512, 2058, -320}, {0x808080, 2102, 10, 13},
        {0xF8FCF8, 4066, -11, -14},  {0xFF000000, 45, 10, 13},
    };
    for (const toyc_case& c : cases) {
        const PIXEL_YC p = rgb32_pixel_to_yc(c.rgb32);
        EXPECT_EQ(p.y, c.y) << std::hex << c.rgb32;
        EXPECT_EQ(p.cb, c.cb) << std::hex << c.rgb32;
        EXPECT_EQ(p.cr, c.cr) << std::hex << c.rgb32;
    }
}

TEST(yc_rgb_test, rgb32_to_yc_stays_in_its_ranges_over_every_colour) {
    int min_y = 1 << 20, max_y = -(1 << 20), min_cb = min_y, max_cb = max_y, min_cr = min_y,
        max_cr = max_y;
    for (std::uint32_t p = 0; p < (1u << 24); p += 7) {
        const PIXEL_YC yc = rgb32_pixel_to_yc(p);
        min_y = std::min<int>(min_y, yc.y), max_y = std::max<int>(max_y, yc.y);
        min_cb = std::min<int>(min_cb, yc.cb), max_cb = std::max<int>(max_cb, yc.cb);
        min_cr = std::min<int>(min_cr, yc.cr), max_cr = std::max<int>(max_cr, yc.cr);
    }
    EXPECT_GE(min_y, 45);
    EXPECT_LE(max_y, 4141);
    EXPECT_GE(min_cb, -2038);
    EXPECT_LE(max_cb, 2058);
    EXPECT_GE(min_cr, -2035);
    EXPECT_LE(max_cr, 2061);
}


// The conversion written out term by term, as the fast path must match it.
PIXEL_YC rgb32_reference(std::uint32_t p) {
    auto shr10 = [](std::int32_t v) { return v >= 0 ? v / 1024 : -((-v + 1023) / 1024); };
    const std::int32_t r = ((p >> 16) & 0xFF) + 4, g = ((p >> 8) & 0xFF) + 2, b = (p & 0xFF) + 4;
    return {short(shr10(4918 * r + 354) + shr10(9655 * g + 585) + shr10(1875 * b + 523)),
            short(shr10(240 - 2775 * r) + shr10(515 - 5449 * g) + shr10(8224 * b + 256)),
            short(shr10(8224 * r + 256) + shr10(110 - 6887 * g) + shr10(646 - 1337 * b))};
}

TEST(yc_rgb_test, rgb32_to_yc_matches_the_formulas_on_every_colour) {
    for (std::uint32_t p = 0; p < (1u << 24); ++p) {
        const PIXEL_YC got = rgb32_pixel_to_yc(p), want = rgb32_reference(p);
        ASSERT_TRUE(got.y == want.y && got.cb == want.cb && got.cr == want.cr) << std::hex << p;
    }
}

}  // namespace
