#include <map>
#include <set>
#include <string>
#include <vector>

#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "tests/hqx_reference.h"
#include "tests/hqx_table_checks.h"
#include "tests/module_fixture.h"

namespace {

using namespace hqx;
using namespace hqx::checks;

constexpr const pattern_table<3>& table = hq3x::kernel::table;
constexpr corner_test TL = corner_test::top_left, TR = corner_test::top_right,
                      BL = corner_test::bottom_left, BR = corner_test::bottom_right;

// Cells are numbered row by row, so cell k - 1 lies towards neighbour wk.
constexpr int CENTRE = 4;

// A corner cell's roles: D the diagonal neighbour, A and B the edge
// neighbours, and its corner test Diff(A, B).
struct corner {
    int cell, d, a, b;
    corner_test test;
};
constexpr corner CORNERS[4] = {
    {0, 1, 4, 2, TL}, {2, 3, 2, 6, TR}, {6, 7, 8, 4, BL}, {8, 9, 6, 8, BR}};

// Edge cells and the edge neighbour on their side.
constexpr int EDGE_NEIGHBOURS[4] = {2, 4, 6, 8};

std::string at(int pattern, int cell) {
    return "pattern " + std::to_string(pattern) + " cell " + std::to_string(cell / 3) +
           std::to_string(cell % 3);
}

bool differs_from_centre(int pattern, int neighbour) {
    return pattern & (1 << bit_of_neighbour(neighbour));
}

TEST(hq3x_table_test, each_test_governs_its_corner_its_edges_and_further_corners_where_published) {
    // By cell: the further corners that each test may govern, and where.
    std::map<corner_test, std::map<int, std::set<int>>> further;
    for (const auto& [t, by_corner] : further_corner_patterns())
        for (const auto& [i, patterns] : by_corner) further[t][CORNERS[i].cell] = patterns;
    for (int p = 0; p < 256; ++p) {
        const rule_set<3>& rules = table.rules[p];
        for (const corner& c : CORNERS) {
            if (!tests_used<3>(rules).count(c.test)) continue;
            EXPECT_EQ(rules[c.cell].test, c.test) << at(p, c.cell);
            const bool both_edges = rules[c.a - 1].test == c.test && rules[c.b - 1].test == c.test;
            for (int cell = 0; cell < 9; ++cell) {
                if (rules[cell].test != c.test || cell == c.cell || cell == c.a - 1 ||
                    cell == c.b - 1)
                    continue;
                const auto& by_cell = further.at(c.test);
                const auto found = by_cell.find(cell);
                EXPECT_TRUE(found != by_cell.end() && found->second.count(p) && both_edges)
                    << at(p, cell) << " governed by test " << int(c.test);
            }
        }
    }
    for (const auto& [t, by_cell] : further)
        for (const auto& [cell, patterns] : by_cell)
            for (int p : patterns) EXPECT_EQ(table.rules[p][cell].test, t) << at(p, cell);
}

// The name of the value that `b` is among `values`, or "" when it is none.
std::string value_name(std::initializer_list<std::pair<const char*, blend>> values,
                       const blend& b) {
    for (const auto& [name, v] : values)
        if (same_value(v, b)) return name;
    return "";
}

std::string corner_value(const corner& c, const blend& b) {
    return value_name({{"c5", C(5)},
                       {"Interp1 D", I1(5, c.d)},
                       {"Interp1 A", I1(5, c.a)},
                       {"Interp1 B", I1(5, c.b)},
                       {"Interp2", I2(5, c.a, c.b)},
                       {"Interp4", I4(5, c.a, c.b)},
                       {"Interp5", I5(c.a, c.b)}},
                      b);
}

std::string edge_value(int e, const blend& b) {
    return value_name(
        {{"c5", C(5)}, {"Interp1", I1(5, e)}, {"Interp3", I3(5, e)}, {"Interp1 E", I1(e, 5)}}, b);
}

TEST(hq3x_table_test, cells_take_only_their_own_values_in_the_published_pairs) {
    std::set<std::string> own_corner_pairs, further_corner_pairs, edge_pairs;
    for (int p = 0; p < 256; ++p) {
        const rule_set<3>& rules = table.rules[p];
        EXPECT_TRUE(same_rule(rules[CENTRE], fixed(C(5)))) << at(p, CENTRE);
        for (const corner& c : CORNERS) {
            const cell_rule& r = rules[c.cell];
            const std::string differ = corner_value(c, r.differ), alike = corner_value(c, r.alike);
            EXPECT_NE(differ, "") << at(p, c.cell) << ": " << describe(r.differ);
            EXPECT_NE(alike, "") << at(p, c.cell) << ": " << describe(r.alike);
            if (r.test == c.test)
                own_corner_pairs.insert(differ + " / " + alike);
            else if (r.test != corner_test::none)
                further_corner_pairs.insert(differ + " / " + alike);
        }
        // An edge cell keeps the centre where its neighbour differs from it
        // and blends towards the neighbour where not; only in the first case
        // may a test choose a blend.
        for (int e : EDGE_NEIGHBOURS) {
            const cell_rule& r = rules[e - 1];
            const std::string differ = edge_value(e, r.differ), alike = edge_value(e, r.alike);
            EXPECT_NE(differ, "") << at(p, e - 1) << ": " << describe(r.differ);
            EXPECT_NE(alike, "") << at(p, e - 1) << ": " << describe(r.alike);
            if (r.test != corner_test::none) edge_pairs.insert(differ + " / " + alike);
            EXPECT_EQ(differ, differs_from_centre(p, e) ? "c5" : "Interp1") << at(p, e - 1);
        }
    }
    const std::set<std::string> own = {"c5 / Interp4",        "c5 / Interp2",
                                       "c5 / Interp5",        "Interp1 D / Interp2",
                                       "Interp1 D / Interp4", "Interp1 D / Interp5"};
    EXPECT_EQ(own_corner_pairs, own);
    const std::set<std::string> further = {"Interp1 A / Interp2", "Interp1 B / Interp2"};
    EXPECT_EQ(further_corner_pairs, further);
    const std::set<std::string> edge = {"c5 / Interp3", "c5 / Interp1", "c5 / Interp1 E"};
    EXPECT_EQ(edge_pairs, edge);
}

void expect_rules(int pattern, const rule_set<3>& expected) {
    EXPECT_EQ(summary(rule_set_differences(table, pattern, expected)), "");
}

TEST(hq3x_table_test, telling_rule_sets_value_by_value) {
    const cell_rule c5 = fixed(C(5));
    for (int p : {0, 1, 4, 5, 32, 33, 36, 37, 128, 129, 132, 133, 160, 161, 164, 165})
        expect_rules(p, {fixed(I2(5, 4, 2)), fixed(I1(5, 2)), fixed(I2(5, 2, 6)),
                         fixed(I1(5, 4)), c5, fixed(I1(5, 6)),
                         fixed(I2(5, 8, 4)), fixed(I1(5, 8)), fixed(I2(5, 6, 8))});
    for (int p : {10, 138})
        expect_rules(p, {when(TL, I1(5, 1), I4(5, 4, 2)), when(TL, C(5), I3(5, 2)), fixed(I1(5, 3)),
                         when(TL, C(5), I3(5, 4)), c5, fixed(I1(5, 6)),
                         fixed(I1(5, 7)), fixed(I1(5, 8)), fixed(I2(5, 6, 8))});
    for (int p : {19, 51})
        expect_rules(p, {when(TR, I1(5, 4), I2(5, 4, 2)), when(TR, C(5), I1(2, 5)),
                         when(TR, I1(5, 3), I5(2, 6)),
                         fixed(I1(5, 4)), c5, when(TR, C(5), I1(5, 6)),
                         fixed(I2(5, 8, 4)), fixed(I1(5, 8)), fixed(I1(5, 9))});
    for (int p : {23, 55})
        expect_rules(p, {when(TR, I1(5, 4), I2(5, 4, 2)), when(TR, C(5), I1(2, 5)),
                         when(TR, C(5), I5(2, 6)),
                         fixed(I1(5, 4)), c5, when(TR, C(5), I1(5, 6)),
                         fixed(I2(5, 8, 4)), fixed(I1(5, 8)), fixed(I1(5, 9))});
    for (int p : {26, 31})
        expect_rules(p, {when(TL, C(5), I4(5, 4, 2)), c5, when(TR, C(5), I4(5, 2, 6)),
                         when(TL, C(5), I3(5, 4)), c5, when(TR, C(5), I3(5, 6)),
                         fixed(I1(5, 7)), fixed(I1(5, 8)), fixed(I1(5, 9))});
    expect_rules(90, {when(TL, I1(5, 1), I2(5, 4, 2)), c5, when(TR, I1(5, 3), I2(5, 2, 6)),
                      c5, c5, c5,
                      when(BL, I1(5, 7), I2(5, 8, 4)), c5, when(BR, I1(5, 9), I2(5, 6, 8))});
    expect_rules(127, {when(TL, C(5), I2(5, 4, 2)), when(TL, C(5), I3(5, 2)),
                       when(TR, C(5), I4(5, 2, 6)),
                       when(TL, C(5), I3(5, 4)), c5, when(TR, C(5), I3(5, 6)),
                       when(BL, C(5), I4(5, 8, 4)), when(BL, C(5), I3(5, 8)), fixed(I1(5, 9))});
    expect_rules(255, {when(TL, C(5), I2(5, 4, 2)), c5, when(TR, C(5), I2(5, 2, 6)),
                       c5, c5, c5,
                       when(BL, C(5), I2(5, 8, 4)), c5, when(BR, C(5), I2(5, 6, 8))});
}

// The hq3x corner that corresponds to the hq2x cell at the same corner. A
// fixed blend of the diagonal and one edge neighbour becomes Interp1
// towards the diagonal; other fixed values stay. Where a test chooses, the
// value on a difference stays, and the blend towards the two edge neighbours
// becomes the hq3x blend in the same order of the centre's share: Interp9
// becomes Interp5, Interp2 Interp4, and Interp6, Interp7 and Interp10 Interp2.
cell_rule corresponding_corner(const cell_rule& r, const corner& c) {
    constexpr blend NONE = {primitive::copy, 0, 0, 0};  // matches no table value
    if (r.test == corner_test::none) {
        const bool diagonal_and_edge =
            r.differ.op == primitive::interp2 && weights_of(r.differ).w[c.d] > 0;
        return fixed(diagonal_and_edge ? I1(5, c.d) : r.differ);
    }
    const weights drawn = weights_of(r.alike);
    for (int k = 1; k <= 9; ++k)
        if ((drawn.w[k] > 0) != (k == 5 || k == c.a || k == c.b))
            return when(r.test, r.differ, NONE);
    switch (r.alike.op) {
        case primitive::interp2: return when(r.test, r.differ, I4(5, c.a, c.b));
        case primitive::interp9: return when(r.test, r.differ, I5(c.a, c.b));
        case primitive::interp6:
        case primitive::interp7:
        case primitive::interp10: return when(r.test, r.differ, I2(5, c.a, c.b));
        default: return when(r.test, r.differ, NONE);
    }
}

TEST(hq3x_table_test, each_pattern_keeps_the_hq2x_corners_with_the_corresponding_blends) {
    const pattern_table<2>& small = hq2x::kernel::table;
    for (int p = 0; p < 256; ++p) {
        for (int i = 0; i < 4; ++i) {
            const cell_rule expected = corresponding_corner(small.rules[p][i], CORNERS[i]);
            const cell_rule& got = table.rules[p][CORNERS[i].cell];
            EXPECT_TRUE(same_rule(got, expected))
                << at(p, CORNERS[i].cell) << ": hq2x " << describe(small.rules[p][i]) << ", hq3x "
                << describe(got);
        }
        EXPECT_EQ(tests_used<3>(table.rules[p]), tests_used<2>(small.rules[p])) << "pattern " << p;
    }
}

// Host pixels whose RGB565 values are black, white and red.
constexpr PIXEL_YC BLACK = {0, 0, 0}, WHITE = {4096, 0, 0}, RED = {1225, -691, 2048};

class hq3x_kernel_test : public module_test_base {
protected:
    void SetUp() override {
        module_test_base::SetUp();
        set_mode("hq3x");
    }
    static PIXEL_YC through_rgb(std::uint32_t rgb32) { return reference::host_pixel_of(rgb32); }
};

TEST_F(hq3x_kernel_test, pattern_ten_blends_only_where_its_corner_is_alike) {
    // w2 and w4 of the middle pixel differ from it; they are alike (both
    // black) or not (w4 red).
    for (const PIXEL_YC w4 : {BLACK, RED}) {
        set_picture(3, 3, 9, 9, [&](int x, int y) {
            if (x == 1 && y == 0) return BLACK;
            if (x == 0 && y == 1) return w4;
            return WHITE;
        });
        ASSERT_EQ(standin_process(host), 1);
        const bool alike = w4 == BLACK;
        std::vector<PIXEL_YC> block(9, through_rgb(0x00F8FCF8));
        if (alike) {
            block[0] = through_rgb(0x001F1F1F);  // red 31, green 31, blue 31
            block[1] = block[3] = through_rgb(0x00D9DCD9);  // red 217, green 220, blue 217
        }
        for (int cell = 0; cell < 9; ++cell)
            EXPECT_EQ(standin_pixel(host, 3 + cell % 3, 3 + cell / 3), block[cell])
                << (alike ? "alike" : "unlike") << " cell " << cell;
    }
}

}  // namespace
