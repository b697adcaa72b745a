// The weight tables that the hq kernels write groups of blocks from, held
// to their rule tables through the reference's own weights of each blend:
// for every code (pattern and corner tests) and cell, the weights of the
// cell's operands and the centre's share that they leave.
#include <string>

#include <gtest/gtest.h>

#include "hqx/cell_weights.h"
#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
#include "tests/hqx_reference.h"

namespace {

using namespace hqx;

template <typename Kernel>
class hqx_weights_test : public testing::Test {};

using kernels = testing::Types<hq2x::kernel, hq3x::kernel, hq4x::kernel>;
struct kernel_name {
    template <typename Kernel>
    static std::string GetName(int) { return "hq" + std::to_string(Kernel::N) + "x"; }
};
TYPED_TEST_SUITE(hqx_weights_test, kernels, kernel_name);

// A cell's reference weights of c1..c9 in sixteenths.
std::array<int, 10> sixteenths(const blend& b) {
    const reference::weights w = reference::weights_of(b);
    std::array<int, 10> out{};
    for (int k = 1; k <= 9; ++k) out[k] = w.w[k] << (4 - w.shift);
    return out;
}

TYPED_TEST(hqx_weights_test, every_code_weighs_each_cell_as_its_rule_selects) {
    constexpr int N = TypeParam::N;
    using weights = kernel_weights<TypeParam>;
    for (int code = 0; code < CODE_COUNT; ++code) {
        const unsigned corners = static_cast<unsigned>(code) >> CORNER_SHIFT;
        std::size_t slot = 0;
        for (int cell = 0; cell < N * N; ++cell) {
            const cell_rule& r = TypeParam::table.rules[code & 0xFF][cell];
            const bool differs =
                r.test == corner_test::none || (corners >> (static_cast<int>(r.test) - 1) & 1u) != 0;
            std::array<int, 10> want = sixteenths(differs ? r.differ : r.alike);
            const cell_operands& ops = weights::cells[cell];
            for (int i = 0; i < ops.count; ++i) {
                ASSERT_EQ(weights::rows[code][slot + i], want[ops.neighbour[i]])
                    << "code " << code << " cell " << cell << " neighbour " << int{ops.neighbour[i]};
                want[ops.neighbour[i]] = 0;
            }
            slot += static_cast<std::size_t>(ops.count);
            // What the operands leave is the centre's, and no other
            // neighbour has a weight.
            want[CENTRE] = 0;
            ASSERT_EQ(want, (std::array<int, 10>{})) << "code " << code << " cell " << cell;
        }
        for (; slot < weights::BYTES; ++slot) ASSERT_EQ(weights::rows[code][slot], 0) << code;
    }
}

}  // namespace
