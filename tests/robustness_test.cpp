// Hostile host records through func_proc, checked by the fuzzer's frame
// contract (tests/frame_contract.h), and the inputs that the fuzzer found.
#include <climits>
#include <vector>

#include "tests/frame_contract.h"
#include "tests/module_fixture.h"

namespace {

using frame_contract::frame_case;

class robustness_test : public module_test_base {
protected:
    std::string check(const frame_case& c) { return frame_contract::check_frame(host, c); }
};

frame_case frame(int mode, int w, int h, int max_w, int max_h) {
    frame_case c;
    c.track[0] = mode;
    c.w = w;
    c.h = h;
    c.max_w = max_w;
    c.max_h = max_h;
    // Repeated over the buffer with a period that is no row length here, so
    // that rows and columns differ.
    c.pixels = {{0, 0, 0},       {4096, 0, 0}, {1000, -500, 300}, {1000, -500, 300},
                {2048, 2048, -2048}, {300, 0, 0}, {-1, 32767, -32768}};
    return c;
}

struct geometry {
    int w, h, max_w, max_h;
};

const geometry HOSTILE_GEOMETRIES[] = {
    {5, 4, 16, 12},                // ordinary
    {1, 1, 1, 1},      {2, 3, 3, 2},
    {40, 3, 10, 8},    {3, 40, 8, 10},  // beyond the capacity
    {-3, 4, 8, 8},     {4, -3, 8, 8},   {0, 0, 8, 8}, {0, 5, 8, 8}, {5, 0, 8, 8},
    {4, 4, 0, 8},      {4, 4, 8, 0},    // no capacity
    {3, 2, -3, 6},     {3, 2, 6, -1},   {3, 2, INT_MIN, INT_MIN},
    {INT_MAX, INT_MAX, 7, 5},           {INT_MIN, INT_MAX, 12, 12},
};

TEST_F(robustness_test, every_mode_keeps_the_contract_on_hostile_geometry) {
    for (int mode = 1; mode <= mode_count(); ++mode)
        for (const geometry& g : HOSTILE_GEOMETRIES)
            EXPECT_EQ(check(frame(mode, g.w, g.h, g.max_w, g.max_h)), "");
}

// Sides and capacities near INT_MAX, and near INT_MAX / 2, / 3 and / 4,
// where N times a side passes INT_MAX. A picture without cells writes
// nothing however long its other side: the frame returns at once with the
// size min(N * side, capacity). Its buffers hold only the cells that a
// frame may touch.
const geometry HUGE_GEOMETRIES[] = {
    {0, 715827883, 9, 2147483646},  {0, 715827883, 0, 2147483646},   // hung in mode 7
    {0, INT_MAX, 9, INT_MAX},       {0, INT_MAX, 1, INT_MAX},        // crashed in modes 2, 5
    {INT_MAX, 0, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, 0, INT_MAX},
    {INT_MAX, INT_MAX, INT_MAX, 0}, {-1, INT_MAX, INT_MAX, INT_MAX},
    {0, 1073741824, 3, INT_MAX},    {0, 536870912, 4, INT_MAX - 1},
    {715827883, 0, INT_MAX, 1},     {INT_MIN, INT_MAX, INT_MAX, INT_MAX},
    {1, 1, 1, INT_MAX},             {3, 2, 5, INT_MAX},              // a few cells, huge capacity
    {4, 1, INT_MAX, 1},             {2, INT_MAX, 3, 7},
};

TEST_F(robustness_test, every_mode_keeps_the_contract_on_huge_sides_and_capacities) {
    for (int mode = 1; mode <= mode_count(); ++mode)
        for (const geometry& g : HUGE_GEOMETRIES)
            EXPECT_EQ(check(frame(mode, g.w, g.h, g.max_w, g.max_h)), "");
}

// Found by the fuzzer: Scale4x sized its intermediate frame from the raw
// capacity, so a negative max_w failed the frame where every other mode
// treats it as no capacity.
TEST_F(robustness_test, scale4x_takes_a_negative_capacity_as_none) {
    const int scale4x = mode_number("scale4x");
    EXPECT_EQ(check(frame(scale4x, 2, -603979774, -122, 6)), "");
    EXPECT_EQ(check(frame(scale4x, 3, 2, 5, -7)), "");
}

TEST_F(robustness_test, failed_allocations_leave_the_record_untouched_and_func_exit_changes_nothing) {
    for (int mode = 1; mode <= mode_count(); ++mode) {
        for (const geometry& g : {geometry{4, 3, 12, 12}, geometry{40, 3, 10, 8},
                                  geometry{3, 2, -3, 6}}) {
            for (int failing : {0, 1, 2}) {
                frame_case c = frame(mode, g.w, g.h, g.max_w, g.max_h);
                c.failing_allocation = failing;
                EXPECT_EQ(check(c), "");
            }
            frame_case c = frame(mode, g.w, g.h, g.max_w, g.max_h);
            c.tables_released = true;
            c.saving = true;
            EXPECT_EQ(check(c), "");
        }
    }
}

TEST_F(robustness_test, hostile_track_values_and_ranges) {
    struct track_case {
        int value, low, high;
    };
    const track_case modes[] = {
        {INT_MIN, 1, 9}, {INT_MAX, 1, 9}, {0, 1, 9},  {10, 1, 9},   // clamped into range
        {5, 7, 2},       {5, 0, 0},       {5, 10, 12}, {INT_MIN, INT_MIN, INT_MAX},  // no mode
    };
    const track_case tolerances[] = {{-1, INT_MIN, INT_MAX}, {INT_MAX, INT_MIN, INT_MAX},
                                     {300, 4096, 0}};
    for (const track_case& m : modes) {
        for (const track_case& t : tolerances) {
            frame_case c = frame(m.value, 5, 4, 11, 9);
            c.track_s[0] = m.low;
            c.track_e[0] = m.high;
            for (int i = 1; i < TRACK_N; ++i) {
                c.track[i] = t.value;
                c.track_s[i] = t.low;
                c.track_e[i] = t.high;
            }
            EXPECT_EQ(check(c), "");
        }
    }
}

}  // namespace
