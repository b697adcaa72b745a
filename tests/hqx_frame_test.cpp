/*
 * Runs whole frames through the module to check what surrounds the scaling: the size and clipping
 * of the output, what is left behind when memory cannot be had, and how long the working memory is
 * kept. Each test sets a white picture and a mode, in either order, calls standin_process, which
 * gives 1 for a finished frame and 0 for a failed one, and then reads host.info.
 */
#include "tests/module_fixture.h"

namespace {

class hqx_frame_test : public module_test_base {
protected:
    void set_white(int w, int h, int max_w, int max_h) {
        set_picture(w, h, max_w, max_h, [](int, int) { return PIXEL_YC{4096, 0, 0}; });
    }
};

TEST_F(hqx_frame_test, the_output_is_cut_at_the_capacity_and_nothing_else_written) {
    set_white(100, 50, 150, 150);
    set_mode("hq2x");
    ASSERT_EQ(standin_process(host), 1);
    // Doubling 100 by 50 gives 200 by 100: the width is cut to the capacity of 150, while the
    // height fits, so rows 100 to 149 must hold SENTINEL.
    EXPECT_EQ(host.info.w, 150);
    EXPECT_EQ(host.info.h, 100);
    const PIXEL_YC white_back = {4066, -11, -14};  // white through RGB565 and back
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 150; ++x) {
            const PIXEL_YC got = host.info.ycp_edit[y * 150 + x];
            ASSERT_EQ(got, y < 100 ? white_back : SENTINEL) << x << "," << y;
        }
    }
}

TEST_F(hqx_frame_test, hq4x_fills_a_buffer_of_exactly_four_times_the_picture) {
    set_white(10, 10, 40, 40);
    set_mode("hq4x");
    ASSERT_EQ(standin_process(host), 1);
    EXPECT_EQ(host.info.w, 40);
    EXPECT_EQ(host.info.h, 40);
    for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(host.info.ycp_edit[i].y, 4066) << i;
}

TEST_F(hqx_frame_test, a_failed_image_allocation_fails_the_frame_untouched) {
    for (const char* mode : {"hq2x", "hq3x", "hq4x"}) {
        set_mode(mode);
        // Even four times 8 by 6 is only 32 by 24, which fits 40 by 40, so the capacity plays no
        // part in the failure.
        set_white(8, 6, 40, 40);
        const FILTER_PROC_INFO before = host.info;
        const int live = fake_live_allocations();
        fake_fail_allocation(0);
        EXPECT_EQ(standin_process(host), 0);
        // The buffer pointers are compared too, since a swap of the two before the failure would
        // not show in the size.
        EXPECT_EQ(host.info.ycp_edit, before.ycp_edit);
        EXPECT_EQ(host.info.ycp_temp, before.ycp_temp);
        EXPECT_EQ(host.info.w, 8);
        EXPECT_EQ(host.info.h, 6);
        EXPECT_EQ(host.info.ycp_temp[0], SENTINEL);
        EXPECT_EQ(fake_live_allocations(), live) << "an image leaked";
    }
    EXPECT_TRUE(fake_window_titles().empty());
}

// Frames keep their working memory for the next one, a larger frame
// replacing it, until func_exit releases it; frames after func_exit work.
TEST_F(hqx_frame_test, frames_keep_their_working_memory_until_func_exit) {
    const int live = fake_live_allocations();
    for (const char* mode : {"hq2x", "hq3x", "hq4x"}) {
        set_mode(mode);
        set_white(4, 4, 16, 16);
        ASSERT_EQ(standin_process(host), 1);
        const int allocations = fake_allocation_count();
        set_white(4, 4, 16, 16);
        ASSERT_EQ(standin_process(host), 1);
        EXPECT_EQ(fake_allocation_count(), allocations) << mode << ": the same frame allocated again";
        set_white(40, 30, 160, 120);
        ASSERT_EQ(standin_process(host), 1);
        // The larger frame needs a larger block, so a single live allocation means that the
        // smaller one was freed.
        EXPECT_EQ(fake_live_allocations(), live + 1) << mode << ": one block held";
        EXPECT_EQ(filter_exit(&host.filter), 1);
        EXPECT_EQ(fake_live_allocations(), live) << mode << ": func_exit released it";
        set_white(4, 4, 16, 16);
        ASSERT_EQ(standin_process(host), 1);
        EXPECT_EQ(host.info.ycp_edit[0].y, 4066);
    }
}

TEST_F(hqx_frame_test, an_image_too_large_to_count_fails_like_a_failed_allocation) {
    set_mode("hq4x");
    set_white(4, 4, 16, 16);
    fake_set_allocation_limit(16);  // the pipeline's rows exceed it
    EXPECT_EQ(standin_process(host), 0);
    EXPECT_EQ(host.info.w, 4);
}

}  // namespace
