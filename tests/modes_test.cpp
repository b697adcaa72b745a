#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/modes.h"
#include "tests/module_fixture.h"

namespace {

// Each mode's name ends in its kernel's factor: the caption tells the size.
TEST(modes, each_mode_is_named_by_the_factor_its_kernel_renders_by) {
    for (const mode_entry& mode : modes()) {
        ASSERT_NE(mode.kernel, nullptr) << mode.name;
        EXPECT_GE(mode.kernel->factor, 2) << mode.name;
        EXPECT_LE(mode.kernel->factor, 4) << mode.name;
        EXPECT_TRUE(std::string(mode.name).ends_with(std::to_string(mode.kernel->factor) + "x"))
            << mode.name;
    }
}

// A mode that says it blends colours makes colours that the picture lacks
// on a picture of two colours; one that says not copies its pixels only.
TEST(modes, the_modes_that_blend_colours_are_those_whose_output_has_new_ones) {
    constexpr int W = 6, H = 5;
    for (const mode_entry& mode : modes()) {
        const int n = mode.kernel->factor;
        // A white shape with a ragged edge on black, in buffers of the
        // enlarged size (the source's rows are as long as the output's).
        std::vector<PIXEL_YC> src(static_cast<std::size_t>(n * W) * n * H, PIXEL_YC{0, 0, 0});
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1 - y % 2; ++x) src[y * n * W + x] = PIXEL_YC{4096, 0, 0};
        std::vector<PIXEL_YC> dst(src.size());
        const frame_job job{src.data(), dst.data(), {W, H, n * W, n * H}, {0, 0, 0}};
        ASSERT_TRUE(run_one_frame(mode, job, calling_thread_runner())) << mode.name;
        std::set<std::tuple<int, int, int>> colours;
        for (const PIXEL_YC& p : dst) colours.insert({p.y, p.cb, p.cr});
        EXPECT_EQ(colours.size() > 2, mode.blends_colours) << mode.name;
    }
}

TEST(modes, numbers_and_names_find_each_other_and_nothing_else) {
    const int count = static_cast<int>(modes().size());
    for (int number = 1; number <= count; ++number) {
        const mode_entry* mode = find_mode(number);
        ASSERT_NE(mode, nullptr) << number;
        EXPECT_EQ(mode_number(mode->name), number);
    }
    for (const int number : {0, -1, count + 1}) EXPECT_EQ(find_mode(number), nullptr) << number;
    for (const char* name : {"", "hq5x", "HQ2X", "2x "}) EXPECT_EQ(mode_number(name), 0) << name;
}

}  // namespace
