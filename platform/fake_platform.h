// Controls and observations of the portable platform stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct fake_message_box {
    platform_window owner;
    std::string text;
    std::string title;
    unsigned style;
};

struct fake_window_title {
    platform_window window;
    std::string text;
};

// Forget every observation, clear planned failures, tick count back to 0.
void fake_platform_reset();

// The tick count returns this value, then advances it by the step on every call.
void fake_set_tick(std::uint32_t value, std::uint32_t step_per_call = 0);

// The allocation number `index` from now (0 = the next one) fails; counts
// allocations of both heaps.
void fake_fail_allocation(int index);
// Every allocation larger than this many bytes fails (0 = no limit).
void fake_set_allocation_limit(std::size_t bytes);
int fake_allocation_count();
int fake_live_allocations();

const std::vector<fake_message_box>& fake_message_boxes();
const std::vector<fake_window_title>& fake_window_titles();
