// The module's one door to Windows and the C run-time's heap. The Windows
// build forwards to the real services; the portable build supplies
// stand-ins that tests can observe and steer (platform/fake_platform.h).
#pragma once

#include <cstddef>
#include <cstdint>

// A window handle, as the host hands it over (Windows' HWND).
using platform_window = void*;

std::uint32_t platform_tick_count();
void platform_set_window_text(platform_window window, const char* text);
int platform_message_box(platform_window owner, const char* text, const char* title,
                         unsigned style);

// Run-time library heap, for per-frame images.
void* platform_malloc(std::size_t bytes);
void platform_free(void* block);

constexpr unsigned PLATFORM_MB_OK = 0;
