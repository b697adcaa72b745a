/*
 * Runs single frames through standin_process and checks what a frame leaves in the host's record:
 * the exchanged buffer pointers, the reported size, the tolerances, the window title and the cells
 * written. A test first picks the mode or breaks its lookup, then lays out the picture, then
 * processes. A frame changes the record, so tests that run several frames lay the picture out
 * again before the next one.
 */
#include "host/frame_driver.h"
#include "host/texts.h"
#include "host/track_set.h"
#include "scale/yc_equal.h"
#include "tests/module_fixture.h"

namespace {

class frame_driver_test : public module_test_base {
protected:
    // Cell (x, y) gets luma 100 * x + y and no chroma, so (3, 2) holds 302. The largest picture
    // used here, 320 by 240, reaches 100 * 319 + 239 = 32139, which still fits a short.
    void set_flat_picture(int w, int h, int max_w, int max_h) {
        set_picture(w, h, max_w, max_h, [](int x, int y) {
            return PIXEL_YC{static_cast<short>(100 * x + y), 0, 0};
        });
    }
};

TEST_F(frame_driver_test, a_processed_frame_exchanges_the_buffers) {
    for (int mode = 1; mode <= mode_count(); ++mode) {
        set_mode(mode);
        set_flat_picture(4, 3, 16, 16);
        // Both pointers are read before the frame, because processing swaps them in the record
        // itself.
        PIXEL_YC* const edit = host.info.ycp_edit;
        PIXEL_YC* const temp = host.info.ycp_temp;
        ASSERT_EQ(standin_process(host), 1) << mode;
        EXPECT_EQ(host.info.ycp_edit, temp);
        EXPECT_EQ(host.info.ycp_temp, edit);
    }
}

struct size_case {
    const char* mode;
    int w, h, max_w, max_h, out_w, out_h;
};

// Width and height are cut separately: 4x makes 1280 by 960 of 320 by 240 and loses only height at
// 720, while scale2x makes 10 by 8 of 5 by 4 and loses only width at 9.
TEST_F(frame_driver_test, every_mode_reports_its_enlarged_size_cut_at_the_capacity) {
    const size_case cases[] = {
        {"2x", 320, 240, 1280, 720, 640, 480},      {"4x", 320, 240, 1280, 720, 1280, 720},
        {"3x", 320, 240, 1280, 720, 960, 720},      {"scale4x", 100, 50, 300, 300, 300, 200},
        {"scale2x", 5, 4, 9, 20, 9, 8},             {"scale3x", 5, 4, 20, 11, 15, 11},
        {"hq2x", 100, 50, 150, 150, 150, 100},      {"hq3x", 3, 3, 9, 9, 9, 9},
        {"hq4x", 10, 10, 40, 40, 40, 40},           {"scale4x", 2, 2, 6, 6, 6, 6},
    };
    for (const size_case& c : cases) {
        set_mode(c.mode);
        set_flat_picture(c.w, c.h, c.max_w, c.max_h);
        ASSERT_EQ(standin_process(host), 1);
        EXPECT_EQ(host.info.w, c.out_w) << "mode " << c.mode;
        EXPECT_EQ(host.info.h, c.out_h) << "mode " << c.mode;
    }
}

TEST_F(frame_driver_test, the_title_shows_the_elapsed_ticks) {
    set_mode("2x");
    set_flat_picture(2, 2, 4, 4);
    fake_set_tick(1000, 0);
    standin_process(host);
    // The second argument is the step between readings: 0xFFFFFFF0 plus 0x25 wraps to 0x15, and
    // the unsigned difference is still 0x25, or 37.
    fake_set_tick(0xFFFFFFF0u, 0x25);  // wraps between the two readings
    set_flat_picture(2, 2, 4, 4);
    standin_process(host);
    ASSERT_EQ(fake_window_titles().size(), 2u);
    EXPECT_EQ(fake_window_titles()[0].text, "dotmag time:0");
    EXPECT_EQ(fake_window_titles()[1].text, "dotmag time:37");
    EXPECT_EQ(fake_window_titles()[1].window, host.filter.hwnd);
}

TEST_F(frame_driver_test, while_saving_the_frame_is_processed_but_the_title_kept) {
    host.saving = true;
    set_mode("4x");
    set_flat_picture(2, 2, 8, 8);
    PIXEL_YC* const temp = host.info.ycp_temp;
    EXPECT_EQ(standin_process(host), 1);
    EXPECT_EQ(host.info.ycp_edit, temp);
    EXPECT_EQ(host.info.w, 8);
    EXPECT_TRUE(fake_window_titles().empty());
}

TEST_F(frame_driver_test, tolerances_are_stored_in_every_mode) {
    for (int mode = 1; mode <= mode_count(); ++mode) {
        set_mode(mode);
        // The value changes with the mode, so a tolerance left from the previous pass would be
        // noticed.
        host.track[1] = 10 + mode;
        host.track[2] = 5000;  // clamped
        host.track[3] = -3;    // clamped
        set_flat_picture(2, 2, 8, 8);
        standin_process(host);
        EXPECT_EQ(g_tolerance_y, 10 + mode);
        EXPECT_EQ(g_tolerance_cb, 4096);
        EXPECT_EQ(g_tolerance_cr, 0);
    }
}

TEST_F(frame_driver_test, a_failed_scale4x_allocation_leaves_the_record_untouched) {
    set_mode("scale4x");
    set_flat_picture(4, 4, 16, 16);
    standin_process(host);  // a title to keep
    filter_exit(&host.filter);  // so that the next frame takes its memory anew
    set_flat_picture(4, 4, 16, 16);
    const FILTER_PROC_INFO before = host.info;
    const std::vector<PIXEL_YC> temp_before = host.buffer_b;
    fake_fail_allocation(0);
    EXPECT_EQ(standin_process(host), 0);
    EXPECT_EQ(host.info.ycp_edit, before.ycp_edit);
    EXPECT_EQ(host.info.ycp_temp, before.ycp_temp);
    EXPECT_EQ(host.info.w, 4);
    EXPECT_EQ(host.info.h, 4);
    EXPECT_EQ(host.buffer_b, temp_before);
    // Still the one title of the first frame: the failed frame sets none.
    EXPECT_EQ(fake_window_titles().size(), 1u);
    EXPECT_TRUE(fake_message_boxes().empty());
}

// A failed lookup of the mode track gives mode 0, which names no kernel:
// the frame shows the picture unchanged, its size as the host passed it,
// and nothing beyond the picture is written.
TEST_F(frame_driver_test, a_failed_mode_lookup_shows_the_picture_unchanged) {
    track_index_map.erase(TEXT_MODE);
    set_picture(3, 2, 8, 8, [](int x, int y) { return PIXEL_YC{short(100 * x + y), short(x), short(-y)}; });
    const std::vector<PIXEL_YC> picture = host.buffer_a;
    PIXEL_YC* const temp = host.info.ycp_temp;
    EXPECT_EQ(standin_process(host), 1);
    EXPECT_EQ(host.info.ycp_edit, temp);
    EXPECT_EQ(host.info.w, 3);
    EXPECT_EQ(host.info.h, 2);
    // Goes over the whole 8 by 8 capacity, so a write past the 3 by 2 picture shows up as a lost
    // SENTINEL. Rows are 8 cells apart, hence y * 8 + x.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(standin_pixel(host, x, y), x < 3 && y < 2 ? picture[y * 8 + x] : SENTINEL)
                << x << "," << y;
    ASSERT_EQ(fake_message_boxes().size(), 1u);
}

// The same for a picture beyond its capacity: the clamped picture is shown.
TEST_F(frame_driver_test, a_failed_mode_lookup_copies_only_the_clamped_picture) {
    track_index_map.erase(TEXT_MODE);
    set_picture(4, 3, 4, 3, [](int x, int y) { return PIXEL_YC{short(x + 10 * y), 0, 0}; });
    host.info.w = 1 << 30;
    host.info.h = 2;
    EXPECT_EQ(standin_process(host), 1);
    // The clamp limits only what is copied; the record keeps the width it came with.
    EXPECT_EQ(host.info.w, 1 << 30);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(standin_pixel(host, x, y), (y < 2 ? PIXEL_YC{short(x + 10 * y), 0, 0} : SENTINEL));
}

TEST_F(frame_driver_test, a_picture_larger_than_its_buffer_is_clamped_to_the_capacity) {
    for (int mode = 1; mode <= mode_count(); ++mode) {
        set_mode(mode);
        set_flat_picture(4, 4, 4, 4);
        // Doubling 1 << 30 already gives 2^31, too much for a 32-bit int, so the clamp has to come
        // before the enlargement. The clamped 4 by 4 picture is then enlarged and cut back to 4 by
        // 4.
        host.info.w = 1 << 30;
        host.info.h = 9;
        ASSERT_EQ(standin_process(host), 1) << mode;
        EXPECT_EQ(host.info.w, 4);
        EXPECT_EQ(host.info.h, 4);
    }
}

}  // namespace
