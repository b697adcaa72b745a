/*
 * Checks the 4x table, which gives sixteen cell rules for each of 256 patterns, from three sides:
 * limits on where a corner test may act and which blends a cell may use, a few rule sets written
 * out in full, and agreement with the hq2x table. A rule either has no test or picks its differ or
 * its alike blend by that test. Neighbours are numbered 1 to 9 row by row with 5 as the centre,
 * and blends are judged by their weights on them. The tables are read directly; no picture is
 * processed.
 */
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "hqx/hq2x_table.h"
#include "hqx/hq4x_table.h"
#include "tests/hqx_module_frames.h"
#include "tests/hqx_table_checks.h"
#include "tests/module_fixture.h"

namespace {

using namespace hqx;
using namespace hqx::checks;

constexpr const pattern_table<4>& table = hq4x::kernel::table;
constexpr corner_test TL = corner_test::top_left, TR = corner_test::top_right,
                      BL = corner_test::bottom_left, BR = corner_test::bottom_right;
constexpr corner_test TESTS[4] = {TL, TR, BL, BR};

// Names a cell by its row and column in the block, not by its index: cell 6 is reported as cell
// 12, row 1 and column 2.
std::string at(int pattern, int cell) {
    return "pattern " + std::to_string(pattern) + " cell " + std::to_string(cell / 4) +
           std::to_string(cell % 4);
}

bool has_centre(const blend& b) { return weights_of(b).w[5] > 0; }

// The neighbours other than the centre that a blend draws on.
std::set<int> drawn_neighbours(const blend& b) {
    const weights w = weights_of(b);
    std::set<int> out;
    // Neighbour numbers start at 1. A plain copy of the centre gives an empty set, which the
    // comparison with hq2x relies on.
    for (int k = 1; k <= 9; ++k)
        if (k != 5 && w.w[k] > 0) out.insert(k);
    return out;
}

// The cells that each corner test may govern: its own corner's quarter
// and the rest of the two block edges that meet there.
const std::map<corner_test, std::set<int>> GOVERNABLE = {
    {TL, {0, 1, 2, 3, 4, 5, 8, 12}},
    {TR, {0, 1, 2, 3, 6, 7, 11, 15}},
    {BL, {0, 4, 8, 9, 12, 13, 14, 15}},
    {BR, {3, 7, 10, 11, 12, 13, 14, 15}},
};

TEST(hq4x_table_test, each_test_chooses_only_cells_at_its_corner_and_only_from_its_neighbours) {
    for (int p = 0; p < 256; ++p) {
        for (int cell = 0; cell < 16; ++cell) {
            const cell_rule& r = table.rules[p][cell];
            // Rules without a test have to be passed over first: GOVERNABLE has no entry for none,
            // and at() would throw.
            if (r.test == corner_test::none) continue;
            EXPECT_TRUE(GOVERNABLE.at(r.test).count(cell)) << at(p, cell) << ": " << describe(r);
            EXPECT_FALSE(same_value(r.differ, r.alike))
                << at(p, cell) << ": a test that chooses nothing";
            // Only the alike blend is held to the two neighbours that the test compares. The
            // differ blend may draw on others: cell 2 of pattern 14 takes I3(5, 6) on a difference
            // under TL.
            const auto edge = test_operands(r.test);
            const std::set<int> allowed = {edge[0], edge[1]};
            for (int k : drawn_neighbours(r.alike))
                EXPECT_TRUE(allowed.count(k)) << at(p, cell) << ": " << describe(r);
        }
    }
}

TEST(hq4x_table_test, cells_blend_with_the_centre_by_the_seven_primitives) {
    using P = primitive;
    const std::set<P> primitives = {P::interp1, P::interp2, P::interp3, P::interp5,
                                    P::interp6, P::interp7, P::interp8};
    std::set<P> used;
    for (int p = 0; p < 256; ++p) {
        for (int cell = 0; cell < 16; ++cell) {
            const cell_rule& r = table.rules[p][cell];
            for (const blend& b : {r.differ, r.alike}) {
                if (b.op == P::copy) {
                    EXPECT_EQ(b.a, 5) << at(p, cell) << ": " << describe(b);
                } else {
                    EXPECT_TRUE(primitives.count(b.op)) << at(p, cell) << ": " << describe(b);
                    used.insert(b.op);
                }
            }
            // Only a corner blend, chosen when the corner's edge neighbours
            // are alike, may leave the centre out.
            EXPECT_TRUE(has_centre(r.differ)) << at(p, cell) << ": " << describe(r);
        }
    }
    // Equality also fails when a listed primitive is used nowhere in the table.
    EXPECT_EQ(used, primitives);
}

void expect_rules(int pattern, const rule_set<4>& expected) {
    EXPECT_EQ(summary(rule_set_differences(table, pattern, expected)), "");
}

TEST(hq4x_table_test, telling_rule_sets_value_by_value) {
    // These sixteen are the sums of 1, 4, 32 and 128, the bits of the diagonal neighbours 1, 3, 7
    // and 9. Differences there alone leave every cell a fixed blend.
    for (int p : {0, 1, 4, 5, 32, 33, 36, 37, 128, 129, 132, 133, 160, 161, 164, 165})
        expect_rules(p, {
            fixed(I2(5, 2, 4)), fixed(I6(5, 2, 4)), fixed(I6(5, 2, 6)), fixed(I2(5, 2, 6)),
            fixed(I6(5, 4, 2)), fixed(I7(5, 4, 2)), fixed(I7(5, 6, 2)), fixed(I6(5, 6, 2)),
            fixed(I6(5, 4, 8)), fixed(I7(5, 4, 8)), fixed(I7(5, 6, 8)), fixed(I6(5, 6, 8)),
            fixed(I2(5, 8, 4)), fixed(I6(5, 8, 4)), fixed(I6(5, 8, 6)), fixed(I2(5, 8, 6)),
        });
    for (int p : {10, 138})
        expect_rules(p, {
            when(TL, I8(5, 1), I5(2, 4)), when(TL, I1(5, 1), I5(2, 5)),
            fixed(I1(5, 3)), fixed(I8(5, 3)),
            when(TL, I1(5, 1), I5(4, 5)), when(TL, I3(5, 1), C(5)),
            fixed(I3(5, 3)), fixed(I6(5, 6, 3)),
            fixed(I1(5, 7)), fixed(I3(5, 7)), fixed(I7(5, 6, 8)), fixed(I6(5, 6, 8)),
            fixed(I8(5, 7)), fixed(I6(5, 8, 7)), fixed(I6(5, 8, 6)), fixed(I2(5, 8, 6)),
        });
    // Pattern 14 adds the bit of neighbour 3 to pattern 10. The TL test then reaches along the
    // whole top row, as far as cell 3, while cells 8 and 12 stay fixed.
    for (int p : {14, 142})
        expect_rules(p, {
            when(TL, I8(5, 1), I5(2, 4)), when(TL, I1(5, 1), I8(2, 4)),
            when(TL, I3(5, 6), I1(2, 5)), when(TL, I8(5, 6), I1(5, 2)),
            when(TL, I1(5, 1), I2(4, 5, 2)), when(TL, I3(5, 1), I7(5, 4, 2)),
            fixed(I3(5, 6)), fixed(I8(5, 6)),
            fixed(I1(5, 7)), fixed(I3(5, 7)), fixed(I7(5, 6, 8)), fixed(I6(5, 6, 8)),
            fixed(I8(5, 7)), fixed(I6(5, 8, 7)), fixed(I6(5, 8, 6)), fixed(I2(5, 8, 6)),
        });
    for (int p : {26, 31})
        expect_rules(p, {
            when(TL, C(5), I5(2, 4)), when(TL, C(5), I5(2, 5)),
            when(TR, C(5), I5(2, 5)), when(TR, C(5), I5(2, 6)),
            when(TL, C(5), I5(4, 5)), fixed(C(5)), fixed(C(5)), when(TR, C(5), I5(6, 5)),
            fixed(I1(5, 7)), fixed(I3(5, 7)), fixed(I3(5, 9)), fixed(I1(5, 9)),
            fixed(I8(5, 7)), fixed(I6(5, 8, 7)), fixed(I6(5, 8, 9)), fixed(I8(5, 9)),
        });
    // With all neighbours different, only the four corner cells can leave the centre's colour,
    // each when its own two edge neighbours are alike.
    rule_set<4> all_centre;
    all_centre.fill(fixed(C(5)));
    all_centre[0] = when(TL, C(5), I2(5, 2, 4));
    all_centre[3] = when(TR, C(5), I2(5, 2, 6));
    all_centre[12] = when(BL, C(5), I2(5, 8, 4));
    all_centre[15] = when(BR, C(5), I2(5, 8, 6));
    expect_rules(255, all_centre);
}

// Cell rk of the 4 by 4 block lies in the quarter at the corner of hq2x
// cell (r / 2)(k / 2).
constexpr int quarter_of(int cell) { return (cell / 8) * 2 + cell % 4 / 2; }
constexpr bool is_block_corner(int cell) {
    return cell == 0 || cell == 3 || cell == 12 || cell == 15;
}

const blend& outcome(const cell_rule& r, bool differ) { return differ ? r.differ : r.alike; }

TEST(hq4x_table_test, each_pattern_is_the_hq2x_rule_set_told_at_four_times_the_size) {
    for (int p = 0; p < 256; ++p) {
        for (int cell = 0; cell < 16; ++cell) {
            // Four cells share each hq2x cell: cell 6 gives 0 * 2 + 2 / 2 = 1, the top right one,
            // and cell 13 gives 1 * 2 + 1 / 2 = 2, the bottom left.
            const cell_rule& small = hq2x::kernel::table.rules[p][quarter_of(cell)];
            const cell_rule& large = table.rules[p][cell];
            // Only the hq2x cell's test governs its quarter, and always its corner.
            if (large.test != corner_test::none || is_block_corner(cell)) {
                // Other cells may go without a test even if the hq2x cell has one, but a corner
                // has to match, none included. In pattern 14 cell 3 is under TL, so hq2x cell 1
                // has to be too.
                EXPECT_EQ(large.test, small.test) << at(p, cell);
            }
            // Either way the test goes, a cell blends towards some of the
            // neighbours that the hq2x cell blends towards, and a corner is
            // the centre alone exactly where the hq2x cell is.
            for (bool differ : {true, false}) {
                const blend& x = outcome(small, differ);
                const blend& y = outcome(large, differ);
                const std::set<int> drawn = drawn_neighbours(x), towards = drawn_neighbours(y);
                // std::includes needs sorted ranges, which std::set gives. An empty set passes, so
                // a cell other than a corner may stay the centre alone where the hq2x cell blends.
                EXPECT_TRUE(
                    std::includes(drawn.begin(), drawn.end(), towards.begin(), towards.end()))
                    << at(p, cell) << ": hq2x " << describe(x) << ", hq4x " << describe(y);
                if (is_block_corner(cell)) {
                    EXPECT_EQ(towards.empty(), drawn.empty())
                        << at(p, cell) << ": hq2x " << describe(x) << ", hq4x " << describe(y);
                }
            }
        }
    }
}

}  // namespace
