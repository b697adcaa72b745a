#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "color/rgb32_terms.h"
#include "color/yc_rgb.h"
#include "hqx/kernel_walk.h"
#include "hqx/yc_blocks.h"
#include "tests/hqx_module_frames.h"
#include "tests/hqx_reference.h"

namespace {

using namespace hqx;

// The reference's colours, luma and colour differences and Diff on the
// published values.
TEST(hqx_reference_test, colours_and_yuv_of_the_published_values) {
    struct entry {
        std::uint32_t w, colour;
        int y, u, v;
    };
    const entry entries[] = {
        {0x0000, 0x00000000, 0x00, 0x80, 0x80}, {0xFFFF, 0x00F8FCF8, 0xBB, 0x80, 0x81},
        {0xF800, 0x00F80000, 0x3E, 0xBE, 0x61}, {0x07E0, 0x0000FC00, 0x3F, 0x80, 0xBF},
        {0x001F, 0x000000F8, 0x3E, 0x42, 0x61},
    };
    for (const entry& e : entries) {
        EXPECT_EQ(reference::colour_of(e.w), e.colour) << std::hex << e.w;
        const reference::yuv got = reference::yuv_of(e.w);
        EXPECT_TRUE(got.y == e.y && got.u == e.u && got.v == e.v) << std::hex << e.w;
    }
}

TEST(hqx_reference_test, yuv_stays_in_its_ranges) {
    for (std::uint32_t i = 0; i < 65536; ++i) {
        const reference::yuv e = reference::yuv_of(i);
        ASSERT_TRUE(e.y >= 0 && e.y <= 187 && e.u >= 66 && e.u <= 190 && e.v >= 66 && e.v <= 191) << i;
    }
}

TEST(hqx_reference_test, diff_thresholds_are_exclusive) {
    using reference::Diff;
    EXPECT_FALSE(Diff(0x1234, 0x1234));
    EXPECT_FALSE(Diff(0x0000, 0x4208));  // Y differs by exactly 48
    EXPECT_TRUE(Diff(0x0000, 0x4228));   // Y by 49
    EXPECT_TRUE(Diff(0x0000, 0xFFFF));
    // U and V alone: pure blue steps move U by 2 and V by 1 per unit.
    EXPECT_FALSE(Diff(0x0000, 0x0003));  // U 6, V 3, Y 6
    EXPECT_TRUE(Diff(0x0000, 0x0004));   // U 8 > 7
}

// The blends on the published examples: the whole-word ones never bleed
// between channels, the per-channel ones truncate.
TEST(hqx_reference_test, blends_of_the_published_examples) {
    struct example {
        blend b;
        std::uint32_t c1, c2, c3, value;
    };
    const example examples[] = {
        {I1(1, 2), 0x00F8FCF8, 0, 0, 0x00BABDBA}, {I5(1, 2), 0x00F8FCF8, 0x00080408, 0, 0x00808080},
        {I3(1, 2), 0x00000400, 0, 0, 0x00000300}, {I4(1, 2, 3), 0, 0x00F8FCF8, 0x00F8FCF8, 0x00D9DCD9},
        {I10(1, 2, 3), 0x00000400, 0, 0, 0x00000300},
    };
    for (const example& e : examples) {
        const std::array<std::uint32_t, 10> c = {0, e.c1, e.c2, e.c3};
        EXPECT_EQ(reference::mix(reference::weights_of(e.b), c), e.value) << std::hex << e.value;
    }
}

// Every RGB565 value given to the module as reference::host_pixel_of_rgb565
// converts back to that value, so that the tests' pictures of RGB565
// values reach the kernels unchanged.
TEST(hqx_reference_test, every_rgb565_value_reaches_the_kernels_as_itself) {
    std::vector<PIXEL_YC> pixels(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) pixels[i] = reference::host_pixel_of_rgb565(static_cast<std::uint16_t>(i));
    std::vector<std::uint16_t> back(pixels.size());
    yc_row_to_rgb565(pixels.data(), back.data(), static_cast<int>(pixels.size()));
    for (std::uint32_t i = 0; i < 65536; ++i) {
        ASSERT_EQ(back[i], i) << std::hex << i;
        ASSERT_EQ(checks::rgb565_of(pixels[i]), i) << std::hex << i;
    }
}

// The row values worked out from RGB565 values equal the reference's
// colours and Y, U, V for every value, the Y, U, V bytes tell every two
// values apart (the flags pass reads equal values off them), and the
// PIXEL_YC cells, eight at a time, equal the cells of the colours in lanes.
TEST(hqx_row_test, row_values_are_the_references_for_every_value) {
    std::vector<std::uint16_t> w(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) w[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint64_t> wide(65536), cells(65536);
    std::vector<std::uint8_t> y(65536), u(65536), v(65536);
    hqx::source_row row{wide.data(), cells.data(), w.data(), y.data(), u.data(), v.data()};
    for (int at = 0; at < 65536; at += 8) hqx::colours_of_eight(row, at);
    for (std::size_t at = 0; at < w.size(); at += 16)
        hqx::yuv_of_sixteen(&w[at], &y[at], &u[at], &v[at]);
    std::set<std::uint32_t> entries;
    for (std::uint32_t i = 0; i < 65536; ++i) {
        const std::uint32_t colour = reference::colour_of(i);
        ASSERT_EQ(wide[i], reference::lanes_of(colour)) << std::hex << i;
        const reference::yuv want = reference::yuv_of(i);
        ASSERT_TRUE(y[i] == want.y && u[i] == want.u && v[i] == want.v) << std::hex << i;
        const std::uint32_t entry = std::uint32_t{y[i]} << 16 | std::uint32_t{u[i]} << 8 | v[i];
        ASSERT_EQ(cells[i], reference::yc_cell_of_lanes(reference::lanes_of(colour))) << std::hex << i;
        entries.insert(entry);
    }
    EXPECT_EQ(entries.size(), 65536u);
}

// A blend's lanes convert to the same cell by the vector tables' 16-bit
// adds as by the biased words, for every colour of 8-bit channels (blends
// leave any byte in a lane), the vector's high half 0.
TEST(hqx_row_test, vector_cells_of_lanes_are_the_words_cells_for_every_colour) {
    for (std::uint32_t colour = 0; colour < (1u << 24); ++colour) {
        const std::uint64_t lanes = std::uint64_t{colour >> 16} << 32 |
                                    std::uint64_t{colour >> 8 & 0xFF} << 16 | (colour & 0xFF);
        alignas(16) std::uint64_t cell[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(cell),
                        yc_cell_of_lane_vector(_mm_set_epi64x(0, static_cast<long long>(lanes))));
        if (cell[0] != reference::yc_cell_of_lanes(lanes) || cell[1] != 0) {
            FAIL() << std::hex << colour;
        }
    }
}

// Blends leave any byte in a channel: the vector conversion of eight
// colours at once gives the cell of the biased words' sum for every colour
// of 8-bit channels, in every lane.
TEST(hqx_row_test, vector_cells_are_the_words_cells_for_every_colour) {
    for (std::uint32_t first = 0; first < (1u << 24); first += 8) {
        alignas(16) std::uint16_t r[8], g[8], b[8], y[8], cb[8], cr[8];
        for (std::uint32_t i = 0; i < 8; ++i) {
            // Lanes run through the colours in different orders.
            const std::uint32_t colour = (first + i * 0x2A5B3u) & 0xFFFFFFu;
            r[i] = static_cast<std::uint16_t>(colour >> 16);
            g[i] = static_cast<std::uint16_t>(colour >> 8 & 0xFF);
            b[i] = static_cast<std::uint16_t>(colour & 0xFF);
        }
        auto load = [](const std::uint16_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); };
        const yc_planes p = yc_planes_of(load(r), load(g), load(b));
        _mm_store_si128(reinterpret_cast<__m128i*>(y), p.y);
        _mm_store_si128(reinterpret_cast<__m128i*>(cb), p.cb);
        _mm_store_si128(reinterpret_cast<__m128i*>(cr), p.cr);
        for (int i = 0; i < 8; ++i) {
            const std::uint64_t lanes = std::uint64_t{r[i]} << 32 | std::uint64_t{g[i]} << 16 | b[i];
            const std::uint64_t cell = std::uint64_t{y[i]} | std::uint64_t{cb[i]} << 16 | std::uint64_t{cr[i]} << 32;
            if (cell != reference::yc_cell_of_lanes(lanes)) FAIL() << std::hex << lanes << " lane " << i;
        }
    }
}

// RGB565 values of colours near `w`: the same value, or each channel moved
// a little, or luma moved alone by about the Y threshold (r and b by d, g
// by 2d, then g by one more or less), so that every plane's difference
// falls on both sides of its bound.
std::uint16_t near_value(std::uint16_t w, std::mt19937& random) {
    const int r = w >> 11, g = (w >> 5) & 0x3F, b = w & 0x1F;
    int dr = 0, dg = 0, db = 0;
    switch (random() % 4) {
        case 0: break;
        case 1:
        case 2:
            dr = static_cast<int>(random() % 9) - 4;
            dg = static_cast<int>(random() % 15) - 7;
            db = static_cast<int>(random() % 9) - 4;
            break;
        default: {
            const int d = static_cast<int>(random() % 3) + 7, sign = random() % 2 ? 1 : -1;
            dr = db = sign * d;
            dg = sign * 2 * d + static_cast<int>(random() % 3) - 1;
        }
    }
    auto field = [](int value, int top) { return std::clamp(value, 0, top); };
    return static_cast<std::uint16_t>(field(r + dr, 31) << 11 | field(g + dg, 63) << 5 |
                                      field(b + db, 31));
}

// The flags of a pixel as their definitions read: equal values and the
// reference's Diffs.
unsigned flags_plain(std::uint16_t w, std::uint16_t right, std::uint16_t below_left,
                     std::uint16_t below, std::uint16_t below_right) {
    auto differs = [w](std::uint16_t other, unsigned bit) {
        return reference::Diff(w, other) ? bit : 0u;
    };
    return (w == right ? hqx::SAME_RIGHT : 0u) | (w == below ? hqx::SAME_BELOW : 0u) |
           differs(right, hqx::DIFF_RIGHT) | differs(below_left, hqx::DIFF_BELOW_LEFT) |
           differs(below, hqx::DIFF_BELOW) | differs(below_right, hqx::DIFF_BELOW_RIGHT);
}

// The flags pass on two worked-out rows of smoothly changing colours, at
// widths around its step, the picture as wide as the walked columns or
// wider: every flag equals its definition, every combination of the four
// Diffs and both equalities occur, and the planes' differences sit on both
// sides of each threshold.
TEST(hqx_row_test, the_flags_pass_gives_every_pixels_diffs_and_equalities) {
    std::mt19937 random(12);
    std::set<unsigned> diffs;
    unsigned same = 0;
    std::set<int> y_steps, u_steps, v_steps;
    for (int round = 0; round < 40; ++round)
        for (int columns : {1, 2, 15, 16, 17, 61}) {
            const int width = columns + (round % 2 == 0 ? 0 : 3);
            std::vector<std::uint16_t> above(static_cast<std::size_t>(width)), below(above.size());
            above[0] = static_cast<std::uint16_t>(random());
            for (int x = 1; x < width; ++x) above[x] = near_value(above[x - 1], random);
            for (int x = 0; x < width; ++x) below[x] = near_value(above[x], random);
            std::size_t bytes = 0;
            ASSERT_TRUE(hqx::walk_rows_bytes(columns, &bytes));
            // Exactly the working memory, of which the last rows and flags
            // are used: the sanitizer build sees any step beyond it.
            ASSERT_EQ(bytes % sizeof(std::uint64_t), 0u);
            std::vector<std::uint64_t> memory(bytes / sizeof(std::uint64_t));
            const hqx::walk_rows s = hqx::carve_walk_rows(memory.data(), columns);
            auto work_out = [&](const hqx::source_row& row, const std::vector<std::uint16_t>& values) {
                hqx::work_out_row(row, columns, width, [&](std::uint16_t* w, int count) {
                    std::copy_n(values.begin(), count, w);
                });
            };
            work_out(s.rows[1], above);
            work_out(s.rows[2], below);
            hqx::compare_rows(s.rows[1], s.rows[2], s.flags[1], columns);
            // Column x of the picture, the edge pixel beyond it.
            auto at = [width](const std::vector<std::uint16_t>& row, int x) {
                return row[std::clamp(x, 0, width - 1)];
            };
            for (int x = -1; x <= columns; ++x) {
                const std::uint16_t w = at(above, x);
                const unsigned want = flags_plain(w, at(above, x + 1), at(below, x - 1),
                                                  at(below, x), at(below, x + 1));
                ASSERT_EQ(s.flags[1][x + hqx::ROW_PAD], want) << columns << " " << x;
                diffs.insert(want & 0xF0u);
                same |= want & (hqx::SAME_RIGHT | hqx::SAME_BELOW);
                for (const std::uint16_t other : {at(above, x + 1), at(below, x - 1), at(below, x), at(below, x + 1)}) {
                    const reference::yuv a = reference::yuv_of(w), b = reference::yuv_of(other);
                    y_steps.insert(std::abs(a.y - b.y));
                    u_steps.insert(std::abs(a.u - b.u));
                    v_steps.insert(std::abs(a.v - b.v));
                }
            }
        }
    EXPECT_EQ(diffs.size(), 16u) << "every combination of the four Diffs occurs";
    EXPECT_EQ(same, hqx::SAME_RIGHT | hqx::SAME_BELOW);
    for (int bound : {0x30, 0x31}) EXPECT_EQ(y_steps.count(bound), 1u) << bound;
    for (int bound : {6, 8}) EXPECT_EQ(u_steps.count(bound), 1u) << bound;
    for (int bound : {6, 7}) EXPECT_EQ(v_steps.count(bound), 1u) << bound;
}

}  // namespace

// The codes of a row's blocks worked out at once are those of pattern_at,
// corners_at and flat_at, for runs of every length around the sixteen
// pixels taken together, on rows of random flags (every bit in every
// neighbour occurs). The rows end where the codes may read, so that the
// sanitizer build sees any read beyond them.
TEST(hqx_walk_test, codes_of_a_row_at_once_are_the_blocks_own) {
    std::mt19937 random(7);
    std::set<unsigned> patterns_seen, infos_seen;
    for (int count = 1; count <= 70; ++count) {
        for (int round = 0; round < 8; ++round) {
            std::vector<std::uint8_t> above(static_cast<std::size_t>(count) + 2),
                here(above.size());
            for (std::size_t i = 0; i < above.size(); ++i) {
                above[i] = static_cast<std::uint8_t>(random());
                here[i] = static_cast<std::uint8_t>(random());
            }
            std::vector<std::uint8_t> patterns(static_cast<std::size_t>(count)),
                infos(patterns.size());
            hqx::block_codes(above.data(), here.data(), 1, count, patterns.data(), infos.data());
            for (int i = 0; i < count; ++i) {
                const int at = i + 1;
                const unsigned info = hqx::corners_at(above.data(), here.data(), at) |
                                      (hqx::flat_at(above.data(), here.data(), at)
                                           ? hqx::FLAT_BLOCK
                                           : 0u);
                ASSERT_EQ(patterns[i], hqx::pattern_at(above.data(), here.data(), at))
                    << count << " " << i;
                ASSERT_EQ(infos[i], info) << count << " " << i;
                patterns_seen.insert(patterns[i]);
                infos_seen.insert(infos[i]);
            }
        }
    }
    EXPECT_EQ(patterns_seen.size(), 256u);
    EXPECT_EQ(infos_seen.size(), 32u);
}

// The marks of the blocks that need writers, sixteen at once or fewer one
// at a time, are needs_writer's for every pattern and info: the blocks
// left unmarked are the flat ones and the centre blocks.
TEST(hqx_walk_test, blocks_marked_for_writers_are_neither_flat_nor_centre_blocks) {
    std::vector<std::uint8_t> patterns, infos;
    for (unsigned pattern = 0; pattern < 256; ++pattern)
        for (unsigned info = 0; info < 2 * hqx::FLAT_BLOCK; ++info) {
            patterns.push_back(static_cast<std::uint8_t>(pattern));
            infos.push_back(static_cast<std::uint8_t>(info));
        }
    int unmarked = 0;
    for (std::size_t at = 0; at < patterns.size(); at += 16)
        for (int count : {16, 15, 1}) {
            const unsigned bits = hqx::writer_bits(patterns.data() + at, infos.data() + at, count);
            for (int i = 0; i < 16; ++i) {
                const bool wanted = i < count && hqx::needs_writer(patterns[at + i], infos[at + i]);
                ASSERT_EQ((bits >> i & 1u) != 0, wanted)
                    << "pattern " << int{patterns[at + i]} << ", info " << int{infos[at + i]} << ", count " << count;
                unmarked += count == 16 && !wanted;
            }
        }
    EXPECT_EQ(unmarked, 256 * 16 + 1) << "every flat block and the one centre block";
}
