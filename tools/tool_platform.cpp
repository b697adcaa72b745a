/*
 * Serves the module's platform calls with ordinary process facilities: a string holds the window
 * title, a steady clock gives the ticks, standard error takes the messages and the C heap the
 * memory.
 */
#include "tools/tool_platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

std::string& last_title() {
    static std::string title;
    return title;
}

}  // namespace

// The reference stays good, but its text changes when the module next sets a title.
const std::string& tool_last_window_title() { return last_title(); }

std::uint32_t platform_tick_count() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Wraps like the system's tick count; the module subtracts modulo 2^32.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void platform_set_window_text(platform_window /*window*/, const char* text) { last_title() = text; }

int platform_message_box(platform_window /*owner*/, const char* text, const char* title, unsigned /*style*/) {
    std::fprintf(stderr, "dotmag: %s: %s\n", title, text);
    return 1;  // IDOK
}

// A request for zero bytes asks for one, since malloc(0) may return null, which would look like a
// failure.
void* platform_malloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void platform_free(void* block) { std::free(block); }
