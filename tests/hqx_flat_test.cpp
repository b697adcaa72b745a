// The kernels skip their tables for a neighbourhood of one RGB565 value;
// a neighbourhood with any other value in it, alike or not, must still get
// its table's block.
#include <vector>

#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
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

}  // namespace
