// The kernels skip their tables for a neighbourhood of one RGB565 value,
// and for a centre that differs from all its neighbours while all four
// corner tests report a difference; any other neighbourhood, however close,
// must still get its table's block.
#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
#include "hqx/kernel_walk.h"
#include "tests/hqx_module_frames.h"
#include "tests/hqx_table_checks.h"
#include "tests/module_fixture.h"

namespace {

class hqx_flat_test : public module_test_base {};

template <int N>
void expect_kernel_matches_table(const hqx::pattern_table<N>& table,
                                 const std::vector<std::uint16_t>& src, int w, int h) {
    EXPECT_EQ(hqx::checks::module_frame<N>(src, w, h), hqx::checks::reference_frame(table, src, w, h))
        << N << "x";
}

void expect_kernels_match_tables(const std::vector<std::uint16_t>& src, int w, int h) {
    expect_kernel_matches_table(hqx::hq2x::kernel::table, src, w, h);
    expect_kernel_matches_table(hqx::hq3x::kernel::table, src, w, h);
    expect_kernel_matches_table(hqx::hq4x::kernel::table, src, w, h);
}

TEST_F(hqx_flat_test, one_other_value_anywhere_in_the_neighbourhood_counts) {
    constexpr std::uint16_t BASE = 0x0000;
    // Another value that Diff takes as different, and one it takes as alike.
    for (std::uint16_t other : {std::uint16_t{0xFFFF}, std::uint16_t{0x4208}}) {
        for (int at = 0; at < 9; ++at) {
            std::vector<std::uint16_t> src(9, BASE);
            src[at] = other;
            expect_kernels_match_tables(src, 3, 3);
        }
    }
}

// Every cell copies the centre in the rule set that a pattern and the four
// corner tests' outcomes (bit t - 1 for test t) select.
template <int N>
bool every_cell_copies_the_centre(const hqx::pattern_table<N>& table, int pattern, unsigned corners) {
    using namespace hqx;
    for (const cell_rule& r : table.rules[pattern]) {
        const bool differs =
            r.test != corner_test::none && (corners >> (static_cast<int>(r.test) - 1) & 1u) != 0;
        if (checks::weights_of(differs ? r.differ : r.alike) != checks::weights_of(C(5))) return false;
    }
    return true;
}

template <int N>
void expect_centre_blocks_only_where_all_differ(const hqx::pattern_table<N>& table) {
    for (int pattern = 0; pattern < 256; ++pattern)
        for (unsigned corners = 0; corners < 16; ++corners)
            EXPECT_EQ(every_cell_copies_the_centre(table, pattern, corners),
                      hqx::centre_block(static_cast<unsigned>(pattern), corners))
                << N << "x, pattern " << pattern << ", corners " << corners;
}

TEST(hqx_centre_block_test, only_blocks_whose_every_cell_copies_the_centre_are_filled_with_it) {
    expect_centre_blocks_only_where_all_differ(hqx::hq2x::kernel::table);
    expect_centre_blocks_only_where_all_differ(hqx::hq3x::kernel::table);
    expect_centre_blocks_only_where_all_differ(hqx::hq4x::kernel::table);
}

// Edge neighbours w2, w4, w6, w8 from four greys, each alike only to the
// greys next to it, whose corner tests give `corners` (bit t - 1 for test
// t reporting a difference); false when the greys cannot.
bool edges_for_corners(unsigned corners, std::array<std::uint16_t, 4>& edges) {
    auto grey = [](int level) {
        const int v = 48 * level;
        return static_cast<std::uint16_t>((v >> 3) << 11 | (v >> 2) << 5 | (v >> 3));
    };
    for (int code = 0; code < 256; ++code) {
        for (int k = 0; k < 4; ++k) edges[k] = grey(code >> (2 * k) & 3);
        const auto [w2, w4, w6, w8] = edges;
        using hqx::reference::Diff;
        const unsigned found = unsigned{Diff(w4, w2)} | unsigned{Diff(w2, w6)} << 1 |
                               unsigned{Diff(w8, w4)} << 2 | unsigned{Diff(w6, w8)} << 3;
        if (found == corners) return true;
    }
    return false;
}

TEST_F(hqx_flat_test, a_centre_unlike_all_neighbours_gets_its_table_block_for_every_corner_outcome) {
    // Neighbours 1..9 row by row, all unlike the white centre.
    constexpr std::uint16_t CENTRE = 0xFFFF, DIAGONAL = 0xF81F;
    for (unsigned corners = 0; corners < 16; ++corners) {
        std::array<std::uint16_t, 4> e{};
        ASSERT_TRUE(edges_for_corners(corners, e)) << corners;
        const std::vector<std::uint16_t> src = {DIAGONAL, e[0], DIAGONAL, e[1], CENTRE,
                                                e[2],     DIAGONAL, e[3], DIAGONAL};
        std::array<std::uint16_t, 10> w{};
        std::copy(src.begin(), src.end(), w.begin() + 1);
        ASSERT_EQ(hqx::reference::pattern_of(w), 255u) << corners;
        expect_kernels_match_tables(src, 3, 3);
    }
}

}  // namespace
