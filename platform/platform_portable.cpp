/*
 * Serves the platform calls from one shared in-process state: the platform functions record into
 * it or advance it, and the fake_ functions set it or report it. Allocations go through one pair
 * of helpers, which count them and apply planned failures before reaching the C heap. Nothing is
 * locked, so calls must not overlap between threads.
 */
#include <cstdlib>
#include <cstring>

#include "platform/fake_platform.h"
#include "platform/platform.h"

namespace {

struct fake_state {
    std::uint32_t tick = 0;
    std::uint32_t tick_step = 0;
    int fail_at = -1;
    std::size_t allocation_limit = 0;
    int allocations = 0;
    int live = 0;
    std::vector<fake_message_box> boxes;
    std::vector<fake_window_title> titles;
};

fake_state& state() {
    static fake_state s;
    return s;
}

void* fake_allocate(std::size_t bytes) {
    fake_state& s = state();
    // Counted before the failure checks, so that a refused request uses up its number too.
    const int index = s.allocations++;
    if (s.fail_at >= 0 && index == s.fail_at) return nullptr;
    if (s.allocation_limit != 0 && bytes > s.allocation_limit) return nullptr;
    // A request for 0 bytes still gets a block, so that null means failure.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) return nullptr;
    // Fresh blocks hold a pattern, so that reading what was never written
    // shows in the results.
    std::memset(block, 0xA5, bytes);
    ++s.live;
    return block;
}

void fake_release(void* block) {
    if (block == nullptr) return;
    --state().live;
    std::free(block);
}

}  // namespace

// Release all blocks first: the live count restarts at 0, and a later release would take it below.
void fake_platform_reset() { state() = fake_state(); }

void fake_set_tick(std::uint32_t value, std::uint32_t step_per_call) {
    state().tick = value;
    state().tick_step = step_per_call;
}

// Kept as an absolute number: after 3 allocations, index 0 stores 3, which the next request
// matches.
void fake_fail_allocation(int index) { state().fail_at = state().allocations + index; }

void fake_set_allocation_limit(std::size_t bytes) { state().allocation_limit = bytes; }

int fake_allocation_count() { return state().allocations; }

int fake_live_allocations() { return state().live; }

const std::vector<fake_message_box>& fake_message_boxes() { return state().boxes; }

const std::vector<fake_window_title>& fake_window_titles() { return state().titles; }

std::uint32_t platform_tick_count() {
    fake_state& s = state();
    const std::uint32_t now = s.tick;
    s.tick += s.tick_step;
    return now;
}

void platform_set_window_text(platform_window window, const char* text) {
    state().titles.push_back({window, text});
}

int platform_message_box(platform_window owner, const char* text, const char* title,
                         unsigned style) {
    state().boxes.push_back({owner, text, title, style});
    return 1;  // IDOK
}

void* platform_malloc(std::size_t bytes) { return fake_allocate(bytes); }

void platform_free(void* block) { fake_release(block); }
