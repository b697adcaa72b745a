// The hq frame against the straightforward pipeline: the whole picture
// converted, magnified by each table worked out plainly, and converted back
// in one piece.
#include <algorithm>
#include <vector>

#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
#include "tests/hqx_module_frames.h"
#include "tests/module_fixture.h"

namespace {

std::vector<PIXEL_YC> plain_kernel(int n, const std::vector<std::uint16_t>& rgb565, int w, int h) {
    using namespace hqx;
    if (n == 2) return checks::reference_frame(hq2x::kernel::table, rgb565, w, h);
    if (n == 3) return checks::reference_frame(hq3x::kernel::table, rgb565, w, h);
    return checks::reference_frame(hq4x::kernel::table, rgb565, w, h);
}

// The enlarged picture, cut at the capacity, into dst.
void whole_frame_reference(const PIXEL_YC* src, PIXEL_YC* dst, int w, int h, int max_w,
                           int max_h, int n) {
    std::vector<std::uint16_t> rgb565;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb565.push_back(hqx::checks::rgb565_of(src[static_cast<std::size_t>(y) * max_w + x]));
    const std::vector<PIXEL_YC> enlarged = plain_kernel(n, rgb565, w, h);
    for (int y = 0; y < std::min(n * h, max_h); ++y)
        for (int x = 0; x < std::min(n * w, max_w); ++x)
            dst[static_cast<std::size_t>(y) * max_w + x] = enlarged[static_cast<std::size_t>(y) * n * w + x];
}

struct frame_case {
    int n, w, h, max_w, max_h;
};

class hqx_pipeline_test : public module_test_base {
protected:
    template <typename Picture>
    void expect_whole_frame_result(const frame_case& c, Picture picture) {
        set_picture(c.w, c.h, c.max_w, c.max_h, picture);
        std::vector<PIXEL_YC> expected(host.buffer_b);
        whole_frame_reference(host.info.ycp_edit, expected.data(), c.w, c.h, c.max_w, c.max_h, c.n);
        set_mode(3 * (c.n - 1));
        ASSERT_EQ(standin_process(host), 1);
        ASSERT_EQ(host.buffer_b, expected) << c.n << "x on " << c.w << "x" << c.h << " in "
                                           << c.max_w << "x" << c.max_h;
    }
};

TEST_F(hqx_pipeline_test, frames_give_the_whole_frame_result_bit_for_bit) {
    const frame_case cases[] = {
        {2, 600, 120, 1200, 240}, {3, 300, 250, 900, 750}, {4, 200, 400, 800, 1600},  // whole
        {2, 600, 120, 1111, 197}, {3, 300, 250, 500, 749}, {4, 200, 400, 801, 1333},  // cut
        {2, 1, 1, 2, 2},         {3, 1, 9, 3, 27},       {4, 9, 1, 36, 4},
        {2, 5, 7, 5, 7},         {4, 3, 3, 5, 5},
    };
    unsigned seed = 7;
    for (const frame_case& c : cases) {
        // Noise over a few colours, so that flat areas and edges both occur.
        expect_whole_frame_result(c, [&seed](int, int) {
            seed = seed * 1103515245u + 12345u;
            const unsigned v = seed >> 16;
            return (v & 3) == 0 ? PIXEL_YC{short(v & 4095), short((v >> 3) % 4096 - 2048), short(v % 4096 - 2048)}
                                : PIXEL_YC{short(1000 * (v & 3)), 0, 0};
        });
    }
}

// Pictures of two or three greys repeat most neighbourhoods many times,
// and most others differ from one seen before in a single pixel; with
// three greys there are more neighbourhoods than the frame keeps blocks
// of, so that blocks also replace one another. Any pixel of the
// neighbourhood that a reused block did not depend on shows here.
TEST_F(hqx_pipeline_test, repeated_neighbourhoods_give_the_whole_frame_result) {
    for (int n = 2; n <= 4; ++n) {
        for (unsigned greys = 2; greys <= 3; ++greys) {
            unsigned seed = n * 10 + greys;
            expect_whole_frame_result({n, 160, 120, 160 * n, 120 * n}, [&](int, int) {
                seed = seed * 1103515245u + 12345u;
                return PIXEL_YC{short(2000 * ((seed >> 16) % greys)), 0, 0};
            });
        }
    }
}

}  // namespace
