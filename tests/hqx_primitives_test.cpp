#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "color/rgb32_terms.h"
#include "hqx/kernel_walk.h"
#include "hqx/luts.h"
#include "hqx/primitives.h"
#include "tests/module_fixture.h"

namespace {

class hqx_primitives_test : public module_test_base {};

TEST_F(hqx_primitives_test, lookup_table_entries) {
    const std::uint32_t rgb[][3] = {
        {0x0000, 0x00000000, 0x00008080}, {0xFFFF, 0x00F8FCF8, 0x00BB8081},
        {0xF800, 0x00F80000, 0x003EBE61}, {0x07E0, 0x0000FC00, 0x003F80BF},
        {0x001F, 0x000000F8, 0x003E4261},
    };
    for (const auto& e : rgb) {
        EXPECT_EQ(LUT16to32[e[0]], e[1]) << std::hex << e[0];
        EXPECT_EQ(RGBtoYUV[e[0]], e[2]) << std::hex << e[0];
    }
}

TEST_F(hqx_primitives_test, yuv_entries_stay_in_their_ranges) {
    for (std::uint32_t i = 0; i < 65536; ++i) {
        const std::uint32_t e = RGBtoYUV[i];
        ASSERT_LE(e >> 16, 187u);
        ASSERT_GE((e >> 8) & 0xFF, 66u);
        ASSERT_LE((e >> 8) & 0xFF, 190u);
        ASSERT_GE(e & 0xFF, 66u);
        ASSERT_LE(e & 0xFF, 191u);
    }
}

TEST_F(hqx_primitives_test, diff_thresholds_are_exclusive) {
    EXPECT_EQ(Diff(0x1234, 0x1234), 0u);
    EXPECT_EQ(Diff(0x0000, 0x4208), 0u);  // Y differs by exactly 48
    EXPECT_NE(Diff(0x0000, 0x4228), 0u);  // Y by 49
    EXPECT_NE(Diff(0x0000, 0xFFFF), 0u);
    // U and V alone: pure blue steps move U by 2 and V by 1 per unit.
    EXPECT_EQ(Diff(0x0000, 0x0003), 0u);  // U 6, V 3, Y 6
    EXPECT_NE(Diff(0x0000, 0x0004), 0u);  // U 8 > 7
}

TEST_F(hqx_primitives_test, diff_is_symmetric) {
    for (std::uint32_t a = 0; a < 65536; a += 251)
        for (std::uint32_t b = 0; b < 65536; b += 257)
            ASSERT_EQ(Diff(a, b) != 0, Diff(b, a) != 0) << a << " " << b;
}

TEST_F(hqx_primitives_test, interpolation_examples) {
    std::uint32_t out = 0;
    Interp1(&out, 0x00F8FCF8, 0);
    EXPECT_EQ(out, 0x00BABDBAu);
    Interp5(&out, 0x00F8FCF8, 0x00080408);
    EXPECT_EQ(out, 0x00808080u);
    Interp3(&out, 0x00000400, 0);
    EXPECT_EQ(out, 0x00000300u);
    Interp4(&out, 0, 0x00F8FCF8, 0x00F8FCF8);
    EXPECT_EQ(out, 0x00D9DCD9u);
    Interp10(&out, 0x00000400, 0, 0);
    EXPECT_EQ(out, 0x00000300u);
}

// Each primitive against its weights, channel by channel, on colour values.
struct weights {
    int a, b, c, shift;
};

std::uint32_t reference(const weights& w, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    std::uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const std::uint32_t sum = w.a * ((c1 >> s) & 0xFF) + w.b * ((c2 >> s) & 0xFF) +
                                  w.c * ((c3 >> s) & 0xFF);
        out |= (sum >> w.shift) << s;
    }
    return out;
}

TEST_F(hqx_primitives_test, every_primitive_matches_its_weights_on_colour_values) {
    using fn3 = void (*)(std::uint32_t*, std::uint32_t, std::uint32_t, std::uint32_t);
    struct case3 {
        const char* name;
        fn3 f;
        weights w;
    };
    const case3 cases[] = {
        {"Interp1", [](std::uint32_t* o, std::uint32_t a, std::uint32_t b, std::uint32_t) { Interp1(o, a, b); }, {3, 1, 0, 2}},
        {"Interp2", Interp2, {2, 1, 1, 2}},
        {"Interp3", [](std::uint32_t* o, std::uint32_t a, std::uint32_t b, std::uint32_t) { Interp3(o, a, b); }, {7, 1, 0, 3}},
        {"Interp4", Interp4, {2, 7, 7, 4}},
        {"Interp5", [](std::uint32_t* o, std::uint32_t a, std::uint32_t b, std::uint32_t) { Interp5(o, a, b); }, {1, 1, 0, 1}},
        {"Interp6", Interp6, {5, 2, 1, 3}},
        {"Interp7", Interp7, {6, 1, 1, 3}},
        {"Interp8", [](std::uint32_t* o, std::uint32_t a, std::uint32_t b, std::uint32_t) { Interp8(o, a, b); }, {5, 3, 0, 3}},
        {"Interp9", Interp9, {2, 3, 3, 3}},
        {"Interp10", Interp10, {14, 1, 1, 4}},
    };
    // Channel values that occur: every colour value's red and blue levels
    // and green levels, mixed across the three operands.
    std::uint32_t seed = 12345;
    auto next_colour = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return LUT16to32[(seed >> 8) & 0xFFFF];
    };
    for (const case3& c : cases) {
        for (int i = 0; i < 200000; ++i) {
            const std::uint32_t a = next_colour(), b = next_colour(), d = next_colour();
            std::uint32_t out = 0xDEADBEEF;
            c.f(&out, a, b, d);
            ASSERT_EQ(out, reference(c.w, a, b, d)) << c.name << std::hex << " " << a << " " << b << " " << d;
        }
        const std::uint32_t white = 0x00F8FCF8;
        std::uint32_t out = 0;
        c.f(&out, white, white, white);
        EXPECT_EQ(out, white) << c.name;
    }
}

// The row values worked out from RGB565 values alone equal the tables'
// entries for every value, the Y, U, V bytes tell every two values apart
// (the flags pass reads equal values off them), and the PIXEL_YC cells,
// eight at a time, equal the cells of the colours in lanes.
TEST_F(hqx_primitives_test, row_values_are_the_tables_entries_for_every_value) {
    std::vector<std::uint16_t> w(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) w[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint64_t> wide(65536), cells(65536);
    std::vector<std::uint8_t> y(65536), u(65536), v(65536);
    for (std::size_t at = 0; at < w.size(); at += 8) {
        hqx::colours_of_eight(&w[at], &wide[at]);
        hqx::yc_cells_of_eight(&w[at], &cells[at]);
    }
    for (std::size_t at = 0; at < w.size(); at += 16)
        hqx::yuv_of_sixteen(&w[at], &y[at], &u[at], &v[at]);
    std::set<std::uint32_t> entries;
    for (std::uint32_t i = 0; i < 65536; ++i) {
        ASSERT_EQ(wide[i], widen_bytes(LUT16to32[i])) << std::hex << i;
        const std::uint32_t entry = std::uint32_t{y[i]} << 16 | std::uint32_t{u[i]} << 8 | v[i];
        ASSERT_EQ(entry, RGBtoYUV[i]) << std::hex << i;
        ASSERT_EQ(cells[i], yc_cell_of_lanes(wide[i])) << std::hex << i;
        entries.insert(entry);
    }
    EXPECT_EQ(entries.size(), 65536u);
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

// The flags of a pixel as their definitions read: equal values and Diffs
// of the widened table entries.
unsigned flags_plain(std::uint16_t w, std::uint16_t right, std::uint16_t below_left,
                     std::uint16_t below, std::uint16_t below_right) {
    auto differs = [w](std::uint16_t other, unsigned bit) {
        return lanes_differ(widen_bytes(RGBtoYUV[w]), widen_bytes(RGBtoYUV[other])) != 0 ? bit : 0u;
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
TEST_F(hqx_primitives_test, the_flags_pass_gives_every_pixels_diffs_and_equalities) {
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
                hqx::work_out_row<hqx::rgb32_blocks<2>>(row, columns, width, [&](std::uint16_t* w, int count) {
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
                    auto step = [&](int shift) {
                        return std::abs(static_cast<int>((RGBtoYUV[w] >> shift) & 0xFF) -
                                        static_cast<int>((RGBtoYUV[other] >> shift) & 0xFF));
                    };
                    y_steps.insert(step(16));
                    u_steps.insert(step(8));
                    v_steps.insert(step(0));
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
