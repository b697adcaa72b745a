#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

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

// The walk's four difference tests at once give the four Diffs: entries
// around a centre, each byte off by up to one more than its threshold
// either way, so that every lane sits on both sides of its bound.
TEST(hqx_walk_test, the_four_tests_at_once_are_four_diffs) {
    std::mt19937 random(12);
    auto near = [&random](std::uint32_t centre) {
        std::uint32_t entry = 0;
        for (int byte = 0; byte < 3; ++byte) {
            const int bound = static_cast<int>((DIFF_THRESHOLD >> (8 * byte)) & 0xFF) + 1;
            const int value = static_cast<int>((centre >> (8 * byte)) & 0xFF) +
                              static_cast<int>(random() % (2 * bound + 1)) - bound;
            entry |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << (8 * byte);
        }
        return widen_bytes(entry);
    };
    std::set<unsigned> seen;
    for (int round = 0; round < 20000; ++round) {
        const std::uint32_t centre = random() & 0xFFFFFF;
        const std::uint64_t yuv = widen_bytes(centre);
        const std::uint64_t right = near(centre), below_left = near(centre);
        const std::uint64_t below[2] = {near(centre), near(centre)};
        const unsigned bits = hqx::diff_bits(yuv, right, below_left, below);
        ASSERT_EQ(bits, hqx::diff_bits_plain(yuv, right, below_left, below[0], below[1]))
            << std::hex << centre;
        seen.insert(bits);
    }
    EXPECT_EQ(seen.size(), 16u) << "every combination of the four outcomes occurs";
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
