// The kernels skip their tables for a neighbourhood of one RGB565 value,
// and for a centre that differs from all its neighbours while all four
// corner tests report a difference; any other neighbourhood, however close,
// must still get its table's block.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"
#include "tests/hqx_table_checks.h"
#include "tests/module_fixture.h"

namespace {

class hqx_flat_test : public module_test_base {};

template <int N>
void expect_kernel_matches_table(const hqx::pattern_table<N>& table,
                                 bool (*kernel)(const std::uint16_t*, std::uint32_t*, int, int, int),
                                 const std::vector<std::uint16_t>& src, int w, int h) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(N) * N * w * h);
    ASSERT_TRUE(kernel(src.data(), out.data(), w, h, N * w * 4));
    EXPECT_EQ(out, hqx::checks::reference_frame(table, src, w, h)) << N << "x";
}

TEST_F(hqx_flat_test, one_other_value_anywhere_in_the_neighbourhood_counts) {
    constexpr std::uint16_t BASE = 0x0000;
    // Another value that Diff takes as different, and one it takes as alike.
    for (std::uint16_t other : {std::uint16_t{0xFFFF}, std::uint16_t{0x4208}}) {
        for (int at = 0; at < 9; ++at) {
            std::vector<std::uint16_t> src(9, BASE);
            src[at] = other;
            expect_kernel_matches_table(hqx::hq2x::kernel::table, hq2x_32, src, 3, 3);
            expect_kernel_matches_table(hqx::hq3x::kernel::table, hq3x_32, src, 3, 3);
            expect_kernel_matches_table(hqx::hq4x::kernel::table, hq4x_32, src, 3, 3);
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

TEST_F(hqx_flat_test, a_centre_unlike_all_neighbours_gets_its_table_block_for_each_alike_corner) {
    // Neighbours 1..9 row by row, all unlike the black centre: the corner
    // test of the two edge neighbours made equal reports them alike.
    constexpr std::uint16_t CENTRE = 0x0000, DIAGONAL = 0xF81F;
    const std::uint16_t edges[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};  // w2, w4, w6, w8
    const std::array<int, 2> alike_pairs[] = {{-1, -1}, {1, 0}, {0, 2}, {3, 1}, {2, 3}};
    for (const auto& pair : alike_pairs) {
        std::uint16_t e[4] = {edges[0], edges[1], edges[2], edges[3]};
        if (pair[0] >= 0) e[pair[0]] = e[pair[1]];
        const std::vector<std::uint16_t> src = {DIAGONAL, e[0], DIAGONAL, e[1], CENTRE,
                                                e[2],     DIAGONAL, e[3], DIAGONAL};
        expect_kernel_matches_table(hqx::hq2x::kernel::table, hq2x_32, src, 3, 3);
        expect_kernel_matches_table(hqx::hq3x::kernel::table, hq3x_32, src, 3, 3);
        expect_kernel_matches_table(hqx::hq4x::kernel::table, hq4x_32, src, 3, 3);
    }
}

}  // namespace
