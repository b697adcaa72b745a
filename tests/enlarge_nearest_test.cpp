#include <string>

#include "engine/modes.h"
#include "scale/yc_equal.h"
#include "tests/module_fixture.h"

namespace {

using tolerances = yc_tolerances;

struct equal_case {
    tolerances t;
    PIXEL_YC a, b;
    bool equal;
};

TEST(yc_equal_test, each_channel_is_held_to_its_own_tolerance) {
    const equal_case cases[] = {
        {{0, 0, 0}, {5, 5, 5}, {5, 5, 5}, true},
        {{0, 0, 0}, {5, 5, 5}, {5, 5, 6}, false},
        {{256, 256, 256}, {0, 0, 0}, {256, 0, 0}, true},
        {{256, 256, 256}, {0, 0, 0}, {257, 0, 0}, false},
        {{256, 256, 256}, {0, 0, 0}, {-256, 256, -256}, true},
        {{256, 256, 256}, {0, 0, 0}, {200, 200, 257}, false},
        {{256, 10, 256}, {0, 0, 0}, {0, 11, 0}, false},
        {{4096, 0, 0}, {4096, 0, 0}, {0, 0, 0}, true},
        {{0, 4096, 0}, {0, -2048, 0}, {0, 2048, 0}, true},
        {{4096, 4096, 4095}, {0, 0, -2048}, {4096, 0, 2048}, false},
        // Values and tolerances the host can hand in beyond the usual
        // ranges: the whole 16-bit span, tolerances beyond it or below 0.
        {{65535, 0, 0}, {-32768, 0, 0}, {32767, 0, 0}, true},
        {{65534, 0, 0}, {-32768, 0, 0}, {32767, 0, 0}, false},
        {{0, 65534, 65535}, {0, 32767, -32768}, {0, -32767, 32767}, true},
        {{2000000000, 70000, 65536}, {-32768, 32767, -32768}, {32767, -32768, 32767}, true},
        {{-1, 256, 256}, {5, 5, 5}, {5, 5, 5}, false},
        {{256, 256, -2000000000}, {5, 5, 5}, {5, 5, 5}, false},
    };
    for (const equal_case& c : cases) {
        EXPECT_EQ(yc_equal(c.a, c.b, c.t), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(yc_equal(c.b, c.a, c.t), c.equal) << "symmetry";
    }
}

class enlarge_nearest_test : public module_test_base {
protected:
    // Source pixel (x, y): three channels that differ from each other and
    // from pixel to pixel, so that a cell built from the wrong pixel or
    // with its channels moved shows.
    static PIXEL_YC source_pixel(int x, int y) {
        return {short(10 * x + y + 1), short(-7 * x - 1), short(3 * y + 100 * x + 2)};
    }
    void run(int n, int w, int h, int max_w, int max_h) {
        set_picture(w, h, max_w, max_h, source_pixel);
        // Source cells beyond the picture unlike the destination's, so that
        // a read past the picture that reaches the output shows.
        for (int y = 0; y < max_h; ++y)
            for (int x = 0; x < max_w; ++x)
                if (x >= w || y >= h) standin_pixel(host, x, y) = PIXEL_YC{999, 999, 999};
        set_mode(mode_number((std::to_string(n) + "x").c_str()));
        ASSERT_EQ(standin_process(host), 1);
    }
    void expect_replicated(int n, int out_w, int out_h) {
        for (int y = 0; y < host.info.max_h; ++y) {
            for (int x = 0; x < host.info.max_w; ++x) {
                const PIXEL_YC got = host.info.ycp_edit[y * host.info.max_w + x];
                ASSERT_EQ(got, x < out_w && y < out_h ? source_pixel(x / n, y / n) : SENTINEL)
                    << x << "," << y;
            }
        }
    }
};

TEST_F(enlarge_nearest_test, factor_two_fills_blocks_and_touches_nothing_else) {
    run(2, 3, 2, 10, 10);
    EXPECT_EQ(host.info.w, 6);
    EXPECT_EQ(host.info.h, 4);
    expect_replicated(2, 6, 4);
}

TEST_F(enlarge_nearest_test, factor_four_is_cut_at_the_capacity) {
    run(4, 3, 2, 10, 7);
    EXPECT_EQ(host.info.w, 10);
    EXPECT_EQ(host.info.h, 7);
    expect_replicated(4, 10, 7);
}

TEST_F(enlarge_nearest_test, factor_three_on_awkward_sizes) {
    const int sizes[][4] = {{1, 1, 1, 1}, {1, 5, 2, 16}, {5, 1, 16, 2}, {4, 3, 11, 8}};
    for (const auto& s : sizes) {
        run(3, s[0], s[1], s[2], s[3]);
        const int out_w = std::min(3 * s[0], s[2]), out_h = std::min(3 * s[1], s[3]);
        EXPECT_EQ(host.info.w, out_w);
        EXPECT_EQ(host.info.h, out_h);
        expect_replicated(3, out_w, out_h);
    }
}

TEST_F(enlarge_nearest_test, rows_of_every_width_are_replicated_and_cut_exactly) {
    // Widths past the pixels that rows take several at a time, with
    // capacities that cut the last block (to one row at the bottom) or
    // leave room after the picture.
    for (int n = 2; n <= 4; ++n) {
        for (int w = 1; w <= 14; ++w) {
            for (int max_w : {w, n * w - 1, n * w, n * w + 3}) {
                for (int max_h : {n + 1, 2 * n + 1}) {
                    if (max_w < w) continue;
                    SCOPED_TRACE(::testing::Message()
                                 << "n " << n << " w " << w << " max_w " << max_w << " max_h " << max_h);
                    run(n, w, 2, max_w, max_h);
                    expect_replicated(n, std::min(n * w, max_w), std::min(2 * n, max_h));
                }
            }
        }
    }
}

TEST_F(enlarge_nearest_test, a_picture_without_rows_writes_nothing) {
    run(2, 3, 0, 10, 10);
    EXPECT_EQ(host.info.w, 6);
    EXPECT_EQ(host.info.h, 0);
    expect_replicated(2, 0, 0);
}

}  // namespace
