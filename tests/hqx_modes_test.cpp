// The hq modes through func_proc: every frame is its table's blocks worked
// out plainly, converted back to PIXEL_YC and cut at the capacity, with the
// rest of the buffer untouched; thin pictures included.
#include <iterator>
#include <random>
#include <vector>

#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
#include "tests/hqx_module_frames.h"
#include "tests/module_fixture.h"

namespace {

// Feeds small random pictures through the host entry and compares the buffer with a reference
// built from the same rule table. The helper sets the mode once, then for each picture works out
// the expected frame from its RGB565 values, runs the module and checks the reported size before
// the pixels, since that size decides which pixels must still be SENTINEL.
class hqx_modes_test : public module_test_base {
protected:
    template <int N>
    void expect_table_frames(const hqx::pattern_table<N>& table) {
        const int mode = mode_number(hqx::checks::hq_mode<N>().name);
        // Greys 0 and 200, or 2048 and 2150, stay within Diff's luma bound of 48, while 0 and 2048
        // exceed it, so random neighbourhoods give both outcomes.
        const PIXEL_YC palette[] = {{0, 0, 0},     {4096, 0, 0}, {1225, -691, 2048},
                                    {2048, 0, 0},  {200, 0, 0},  {2150, 0, 0}};
        struct frame {
            int w, h, max_w, max_h;
        };
        // Thin pictures, and capacities that cut the last blocks both ways.
        const frame frames[] = {{1, 6, 4, 6 * N}, {6, 1, 6 * N, 4}, {8, 7, 8 * N - 3, 7 * N - 1}};
        // Seeding by mode makes a failing round repeat exactly.
        std::mt19937 random(static_cast<unsigned>(mode));
        set_mode(mode);
        for (const frame& f : frames) {
            for (int round = 0; round < 20; ++round) {
                std::vector<PIXEL_YC> picture(static_cast<std::size_t>(f.w) * f.h);
                for (PIXEL_YC& p : picture) p = palette[random() % std::size(palette)];
                set_picture(f.w, f.h, f.max_w, f.max_h, [&](int x, int y) {
                    return picture[static_cast<std::size_t>(y) * f.w + x];
                });
                std::vector<std::uint16_t> rgb565;
                for (const PIXEL_YC& p : picture) rgb565.push_back(hqx::checks::rgb565_of(p));
                const auto expected = hqx::checks::reference_frame(table, rgb565, f.w, f.h);
                ASSERT_EQ(standin_process(host), 1);
                // With N = 4, the 8x7 picture would be 32x28 but its capacity of 29x27 cuts it.
                ASSERT_EQ(host.info.w, std::min(N * f.w, f.max_w));
                ASSERT_EQ(host.info.h, std::min(N * f.h, f.max_h));
                for (int y = 0; y < f.max_h; ++y) {
                    for (int x = 0; x < f.max_w; ++x) {
                        const bool inside = x < host.info.w && y < host.info.h;
                        // Rows of expected keep the uncut width: with N = 3 and w = 8, pixel (2,
                        // 1) is at 26 even though only 21 columns are output.
                        const PIXEL_YC want =
                            inside ? expected[static_cast<std::size_t>(y) * N * f.w + x] : SENTINEL;
                        ASSERT_EQ(standin_pixel(host, x, y), want)
                            << "mode " << mode << " " << f.w << "x" << f.h << " at " << x << "," << y;
                    }
                }
            }
        }
    }
};

// N is deduced from the table's type and also selects the mode, so the two cannot disagree.
TEST_F(hqx_modes_test, hq2x_frames_are_the_tables_blocks) { expect_table_frames(hqx::hq2x::kernel::table); }
TEST_F(hqx_modes_test, hq3x_frames_are_the_tables_blocks) { expect_table_frames(hqx::hq3x::kernel::table); }
TEST_F(hqx_modes_test, hq4x_frames_are_the_tables_blocks) { expect_table_frames(hqx::hq4x::kernel::table); }

}  // namespace
