/*
 * Forwards each platform call directly to Windows or the C heap, keeping no state; window handles
 * arrive as void pointers and are cast back to HWND here.
 */
#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"

std::uint32_t platform_tick_count() { return GetTickCount(); }

void platform_set_window_text(platform_window window, const char* text) {
    SetWindowTextA(static_cast<HWND>(window), text);
}

int platform_message_box(platform_window owner, const char* text, const char* title,
                         unsigned style) {
    return MessageBoxA(static_cast<HWND>(owner), text, title, style);
}

void* platform_malloc(std::size_t bytes) { return std::malloc(bytes); }

void platform_free(void* block) { std::free(block); }
