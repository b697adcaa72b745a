#include <gtest/gtest.h>

#include <string>

#include "engine/modes.h"

namespace {

// The table states each mode's factor beside its kernel, which renders by
// its own factor: the host's sizes come from the first, the output from the
// second.
TEST(modes, each_mode_states_the_factor_its_kernel_renders_by) {
    for (const mode_entry& mode : modes()) {
        ASSERT_NE(mode.kernel, nullptr) << mode.name;
        EXPECT_EQ(mode.factor, mode.kernel->factor) << mode.name;
        EXPECT_GE(mode.factor, 2) << mode.name;
        EXPECT_LE(mode.factor, 4) << mode.name;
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
