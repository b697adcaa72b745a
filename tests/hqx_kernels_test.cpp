// What the three hq kernels share, tested on each: the module's blocks on
// pictures of RGB565 values (tests/hqx_module_frames.h) against the
// colours and the tables' blocks worked out plainly.
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
#include "tests/hqx_module_frames.h"
#include "tests/module_fixture.h"

namespace {

using namespace hqx;
using namespace hqx::checks;

// Binds a scale factor to its table at compile time. The type of Table depends on Factor, so a
// table of another size does not compile, and a reference parameter needs an object with static
// storage.
template <int Factor, const pattern_table<Factor>& Table>
struct kernel_of {
    static constexpr int N = Factor;
    static const pattern_table<N>& table() { return Table; }
    static std::string name() { return "hq" + std::to_string(N) + "x"; }
};

struct kernel_name {
    // GoogleTest passes the type's index, which is ignored in favour of the kernel's name, so
    // reports show hq2x instead of 0.
    template <typename Kernel>
    static std::string GetName(int) { return Kernel::name(); }
};

using hq_kernels = testing::Types<kernel_of<2, hq2x::kernel::table>,
                                  kernel_of<3, hq3x::kernel::table>,
                                  kernel_of<4, hq4x::kernel::table>>;

template <typename Kernel>
class hqx_kernel_test : public module_test_base {};
TYPED_TEST_SUITE(hqx_kernel_test, hq_kernels, kernel_name);

// RGB565 values.
constexpr std::uint16_t BLACK = 0x0000, WHITE = 0xFFFF, RED = 0xF800, GREEN = 0x07E0,
                        BLUE = 0x001F, GREY = 0x8410;

TYPED_TEST(hqx_kernel_test, an_image_of_one_colour_and_a_single_pixel_keep_their_colour) {
    constexpr int N = TypeParam::N;
    // 0x5AEB holds red 11, green 23 and blue 11; shifted up by 3, 2 and 3 bits they are 0x58, 0x5C
    // and 0x58, the colour expected here.
    for (const PIXEL_YC& p : module_frame<N>(std::vector<std::uint16_t>(7 * 5, 0x5AEB), 7, 5))
        ASSERT_EQ(p, reference::host_pixel_of(0x00585C58));
    for (const PIXEL_YC& p : module_frame<N>({RED}, 1, 1))
        EXPECT_EQ(p, reference::host_pixel_of(0x00F80000));
}

TYPED_TEST(hqx_kernel_test, only_diagonal_differences_give_the_flat_block) {
    constexpr int N = TypeParam::N;
    const std::uint16_t c = 0x1234;
    // The two neighbourhoods differ only in entries 1, 3, 7 and 9, the diagonals; entry 0 is a
    // filler, since neighbours count from 1.
    const auto flat = centre_block<N>({0, c, c, c, c, c, c, c, c, c});
    const auto diagonal = centre_block<N>({0, RED, c, WHITE, c, c, c, BLACK, c, GREEN});
    EXPECT_EQ(flat, diagonal);
}

TYPED_TEST(hqx_kernel_test, pattern_255_with_every_corner_unlike_is_the_centre_alone) {
    constexpr int N = TypeParam::N;
    // The edge neighbours differ from the centre and from each other.
    const std::array<std::uint16_t, 10> w = {0,    WHITE, RED,   WHITE, GREEN,
                                             GREY, BLUE,  WHITE, BLACK, WHITE};
    ASSERT_EQ(reference::pattern_of(w), 255u);
    // Pattern 255 still blends a corner cell whose two edge neighbours are alike, so all four
    // tests have to report a difference before the block can be the centre alone.
    for (int t = 1; t <= 4; ++t) {
        const auto ops = test_operands(static_cast<corner_test>(t));
        ASSERT_TRUE(reference::Diff(w[ops[0]], w[ops[1]])) << t;
    }
    for (const PIXEL_YC& c : centre_block<N>(w)) EXPECT_EQ(c, reference::host_pixel_of(0x00808080));
}

TYPED_TEST(hqx_kernel_test, thin_images_see_their_own_row_and_column_beyond_the_edges) {
    constexpr int N = TypeParam::N;
    // A one pixel wide column and a one pixel high row of alternating
    // colours: each pixel's block is that of its own row or column repeated
    // beyond the edges.
    const std::vector<std::uint16_t> line = {BLACK, WHITE, RED, WHITE};
    const auto tall = module_frame<N>(line, 1, 4);
    const auto wide = module_frame<N>(line, 4, 1);
    for (int j = 0; j < 4; ++j) {
        // Clamping repeats the end pixels: for j = 0 above is line[0], the pixel itself, and for j
        // = 3 below is line[3].
        const std::uint16_t above = line[std::max(j - 1, 0)];
        const std::uint16_t below = line[std::min(j + 1, 3)];
        const std::uint16_t self = line[j];
        const auto expected_tall =
            centre_block<N>({0, above, above, above, self, self, self, below, below, below});
        const auto expected_wide =
            centre_block<N>({0, above, self, below, above, self, below, above, self, below});
        for (int cell = 0; cell < N * N; ++cell) {
            // The tall frame is N values wide and the wide one 4 * N. For N = 2, j = 1 and cell =
            // 3 the indices are (2 + 1) * 2 + 1 = 7 and 1 * 8 + 2 + 1 = 11.
            EXPECT_EQ(tall[(N * j + cell / N) * N + cell % N], expected_tall[cell]) << j;
            EXPECT_EQ(wide[(cell / N) * 4 * N + N * j + cell % N], expected_wide[cell]) << j;
        }
    }
}

TYPED_TEST(hqx_kernel_test, every_block_is_its_patterns_rule_set_also_on_thin_images) {
    constexpr int N = TypeParam::N;
    // Colours chosen so that some pairs are alike by Diff without being equal.
    const std::uint16_t colours[] = {BLACK, WHITE, RED, GREEN, BLUE, GREY, 0x4208, 0x8430};
    // The fixed seed gives the same pictures on every run, as the C++ standard fixes the output of
    // mt19937, so a failing round can be repeated.
    std::mt19937 random(4);
    // The sizes one pixel wide or high put every pixel at an edge; 9 by 7 also has pixels with all
    // neighbours inside.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 6}, std::pair{6, 1}, std::pair{9, 7}}) {
        for (int round = 0; round < 40; ++round) {
            std::vector<std::uint16_t> src(w * h);
            for (auto& v : src) v = colours[random() % std::size(colours)];
            const auto got = module_frame<N>(src, w, h);
            const auto expected = reference_frame(TypeParam::table(), src, w, h);
            for (std::size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(got[k], expected[k])
                    << w << "x" << h << " round " << round << " value " << k;
        }
    }
}

}  // namespace
