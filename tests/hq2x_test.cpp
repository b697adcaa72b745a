/*
 * Checks the hq2x rules twice: as data, by going through the table's 256 patterns, and as pixels,
 * by running small neighbourhoods through the module. Source pixels are numbered 1 to 9 row by row
 * with 5 in the centre, and the four output cells 0 to 3 in the same way. A pattern has one bit
 * for each neighbour that differs from the centre, so pattern 10 (2 + 8) means that 2 and 4
 * differ.
 */
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "hqx/hq2x_table.h"
#include "tests/hqx_module_frames.h"
#include "tests/hqx_table_checks.h"
#include "tests/module_fixture.h"

namespace {

using namespace hqx;
using namespace hqx::checks;

constexpr const pattern_table<2>& table = hq2x::kernel::table;
constexpr corner_test TL = corner_test::top_left, TR = corner_test::top_right,
                      BL = corner_test::bottom_left, BR = corner_test::bottom_right;

// The cell that each corner test belongs to: 00, 01, 10, 11.
int own_cell(corner_test t) {
    // Anything but the first three gives 3, so corner_test::none, which has no cell of its own,
    // would too.
    switch (t) {
        case corner_test::top_left: return 0;
        case corner_test::top_right: return 1;
        case corner_test::bottom_left: return 2;
        default: return 3;
    }
}

TEST(hq2x_table_test, each_test_governs_its_own_cell_and_one_neighbour_only_where_published) {
    const auto& further = further_corner_patterns();
    for (int p = 0; p < 256; ++p) {
        const rule_set<2>& rules = table.rules[p];
        for (corner_test t : tests_used<2>(rules)) {
            EXPECT_EQ(rules[own_cell(t)].test, t) << "pattern " << p << " test " << int(t);
            for (int cell = 0; cell < 4; ++cell) {
                // Only a test that reaches beyond its own cell is of interest here; such a case
                // must be in the published list.
                if (cell == own_cell(t) || rules[cell].test != t) continue;
                const auto& by_cell = further.at(t);
                const auto found = by_cell.find(cell);
                EXPECT_TRUE(found != by_cell.end() && found->second.count(p))
                    << "pattern " << p << " test " << int(t) << " governs cell " << cell;
            }
        }
    }
    // The other direction: each listed pattern must really have the further cell governed by that
    // test, so an entry missing from the table is found as well.
    for (const auto& [t, by_cell] : further)
        for (const auto& [cell, patterns] : by_cell)
            for (int p : patterns) EXPECT_EQ(table.rules[p][cell].test, t) << "pattern " << p;
}

// The twelve values of a cell, by its own corner roles.
std::vector<blend> allowed_values(int cell) {
    const roles r = corner_roles[cell];
    return {C(5),          I1(5, r.d),       I1(5, r.a),       I1(5, r.b),
            I2(5, r.a, r.b), I2(5, r.d, r.b), I2(5, r.d, r.a), I6(5, r.b, r.a),
            I6(5, r.a, r.b), I7(5, r.a, r.b), I9(5, r.a, r.b), I10(5, r.a, r.b)};
}

TEST(hq2x_table_test, cells_take_only_their_own_values_in_the_published_pairs) {
    using P = primitive;
    // Pairs of operations, first for a corner that differs, then for one that is alike. Pattern
    // 10, for instance, uses interp1 and interp2 in its top-left cell.
    const std::set<std::pair<P, P>> pairs = {
        {P::copy, P::interp10},   {P::copy, P::interp9},    {P::copy, P::interp2},
        {P::interp1, P::interp7}, {P::interp1, P::interp6}, {P::interp1, P::interp9},
        {P::interp1, P::interp2},
    };
    for (int p = 0; p < 256; ++p) {
        for (int cell = 0; cell < 4; ++cell) {
            const cell_rule& r = table.rules[p][cell];
            const auto values = allowed_values(cell);
            for (const blend& b : {r.differ, r.alike}) {
                EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                                        [&](const blend& v) { return same_value(v, b); }))
                    << "pattern " << p << " cell " << cell << ": " << describe(b);
            }
            // A pair has a meaning only where a test chooses between the two blends.
            if (r.test != corner_test::none) {
                EXPECT_TRUE(pairs.count({r.differ.op, r.alike.op}))
                    << "pattern " << p << " cell " << cell << ": " << describe(r);
            }
        }
    }
}

void expect_rules(int pattern, const rule_set<2>& expected) {
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_TRUE(same_rule(table.rules[pattern][cell], expected[cell]))
            << "pattern " << pattern << " cell " << cell << ": "
            << describe(table.rules[pattern][cell]);
}

TEST(hq2x_table_test, telling_rule_sets_value_by_value) {
    // These sixteen numbers are all the sums of 1, 4, 32 and 128, the bits of the corner
    // neighbours 1, 3, 7 and 9. With the four edge neighbours alike, the corners have no influence
    // on the rules.
    for (int p : {0, 1, 4, 5, 32, 33, 36, 37, 128, 129, 132, 133, 160, 161, 164, 165})
        expect_rules(p, {fixed(I2(5, 4, 2)), fixed(I2(5, 2, 6)), fixed(I2(5, 8, 4)),
                         fixed(I2(5, 6, 8))});
    for (int p : {10, 138})
        expect_rules(p, {when(TL, I1(5, 1), I2(5, 4, 2)), fixed(I2(5, 3, 6)), fixed(I2(5, 7, 8)),
                         fixed(I2(5, 6, 8))});
    // The top-right test governs two cells here, the top-left one included, which is one of the
    // published exceptions.
    for (int p : {19, 51})
        expect_rules(p, {when(TR, I1(5, 4), I6(5, 2, 4)), when(TR, I1(5, 3), I9(5, 2, 6)),
                         fixed(I2(5, 8, 4)), fixed(I2(5, 9, 8))});
    // These are 19 and 51 with bit 4 added, so neighbour 3 differs too. Only one blend changes:
    // the top-right cell now copies the centre where it was mixed with 3.
    for (int p : {23, 55})
        expect_rules(p, {when(TR, I1(5, 4), I6(5, 2, 4)), when(TR, C(5), I9(5, 2, 6)),
                         fixed(I2(5, 8, 4)), fixed(I2(5, 9, 8))});
    for (int p : {26, 31})
        expect_rules(p, {when(TL, C(5), I2(5, 4, 2)), when(TR, C(5), I2(5, 2, 6)),
                         fixed(I2(5, 7, 8)), fixed(I2(5, 9, 8))});
    // In pattern 90 (2 + 8 + 16 + 64) the edges differ and the corners do not, so a differing test
    // still blends with the corner pixel. In 255 the corners differ as well, and the centre is
    // copied.
    expect_rules(90, {when(TL, I1(5, 1), I7(5, 4, 2)), when(TR, I1(5, 3), I7(5, 2, 6)),
                      when(BL, I1(5, 7), I7(5, 8, 4)), when(BR, I1(5, 9), I7(5, 6, 8))});
    expect_rules(255, {when(TL, C(5), I10(5, 4, 2)), when(TR, C(5), I10(5, 2, 6)),
                       when(BL, C(5), I10(5, 8, 4)), when(BR, C(5), I10(5, 6, 8))});
}

// RGB565 values used below.
constexpr std::uint16_t BLACK = 0x0000, WHITE = 0xFFFF, RED = 0xF800;

// The module's blocks on pictures of RGB565 values, as host pixels.
class hq2x_kernel_test : public module_test_base {
protected:
    // The block of the centre pixel of a 3 by 3 neighbourhood.
    static std::array<PIXEL_YC, 4> block(const std::array<std::uint16_t, 10>& w) {
        // Slot 0 of the array is a filler, so that the indices match the numbers 1 to 9 and w[5]
        // is the centre.
        return centre_block<2>(w);
    }
    static PIXEL_YC colour(std::uint32_t c) { return reference::host_pixel_of(c); }
};

TEST_F(hq2x_kernel_test, pattern_ten_blends_only_where_its_corner_is_alike) {
    const auto alike = block({0, WHITE, BLACK, WHITE, BLACK, WHITE, WHITE, WHITE, WHITE, WHITE});
    // Two parts white, one part each of the black neighbours 4 and 2. White is 248, 252, 248 after
    // widening from RGB565, so red gives 2 * 248 / 4 = 124 and green 2 * 252 / 4 = 126.
    EXPECT_EQ(alike[0], colour(0x007C7E7C));  // red 124, green 126, blue 124
    EXPECT_EQ(alike[1], colour(0x00F8FCF8));
    EXPECT_EQ(alike[2], colour(0x00F8FCF8));
    EXPECT_EQ(alike[3], colour(0x00F8FCF8));
    // Red in place of 4 keeps the pattern at 10, but now 4 and 2 differ from each other. The
    // top-left cell then blends the centre with pixel 1, both white.
    const auto differ = block({0, WHITE, BLACK, WHITE, RED, WHITE, WHITE, WHITE, WHITE, WHITE});
    for (const PIXEL_YC& c : differ) EXPECT_EQ(c, colour(0x00F8FCF8));
}

TEST_F(hq2x_kernel_test, colours_within_the_thresholds_count_as_alike) {
    constexpr std::uint16_t NEAR_BLACK = 0x4208;  // Y differs from black by exactly 48
    // A near-black pixel among black ones has pattern 0: Interp2 of
    // near-black (64 in each channel) with black twice.
    const auto flat = block({0, BLACK, BLACK, BLACK, BLACK, NEAR_BLACK, BLACK, BLACK, BLACK, BLACK});
    // 2 * 64 / 4 = 32, or 0x20, in each channel. The difference of exactly 48 must still count as
    // alike: the limit is inclusive.
    for (const PIXEL_YC& c : flat) EXPECT_EQ(c, colour(0x00202020));
    // Pattern 10 whose two edge neighbours differ in value but not by Diff:
    // Interp2 of white, near-black and black.
    const auto alike = block({0, WHITE, BLACK, WHITE, NEAR_BLACK, WHITE, WHITE, WHITE, WHITE, WHITE});
    // Red is (2 * 248 + 64 + 0) / 4 = 140, or 0x8C, and green (2 * 252 + 64 + 0) / 4 = 142, or
    // 0x8E. Had 4 and 2 counted as different, the cell would be plain white.
    EXPECT_EQ(alike[0], colour(0x008C8E8C));
}

}  // namespace
