#include "host2/proc_video.h"

#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "engine/pool_runner.h"
#include "engine/rgba_frame.h"
#include "host2/settings.h"
#include "host2/worker_count.h"
#include "platform/worker_pool.h"

namespace {

// A picture buffer kept from frame to frame, replaced only by a larger one.
struct pixel_block {
    pixel_rgba* pixels = nullptr;
    std::size_t count = 0;
};

// What frames share: the workers, started at the first frame, and the
// memory kept for the next frame. The host may call from any thread, and
// from several at once: a frame holds the lock from start to end, and
// runs on all the workers.
struct frame_state {
    std::mutex lock;
    std::optional<worker_pool> pool;
    pixel_block source, target;
    held_memory engine_memory;
};

frame_state g_state;

// At least `count` pixels held; false, with nothing held, when they
// cannot be had.
bool hold_pixels(std::size_t count, pixel_block* block) {
    if (block->count >= count) return true;
    delete[] block->pixels;
    *block = pixel_block{};
    block->pixels = new (std::nothrow) pixel_rgba[count];
    if (block->pixels == nullptr) return false;
    block->count = count;
    return true;
}

void release_pixels(pixel_block* block) {
    delete[] block->pixels;
    *block = pixel_block{};
}

// The enlarged picture's capacity, the picture in its top-left corner;
// false when it would pass MAX_ENLARGED_PIXELS. Each side is checked
// first, so that the product cannot overflow.
bool enlarged_capacity(int w, int h, int factor, frame_geometry* g) {
    const std::int64_t out_w = std::int64_t{w} * factor;
    const std::int64_t out_h = std::int64_t{h} * factor;
    if (out_w > MAX_ENLARGED_PIXELS || out_h > MAX_ENLARGED_PIXELS ||
        out_w * out_h > MAX_ENLARGED_PIXELS)
        return false;
    *g = {w, h, static_cast<int>(out_w), static_cast<int>(out_h)};
    return true;
}

// The host's packed w x h picture, read into the start of the buffer,
// spread to rows of the capacity's length, last row first, so that no row
// is overwritten before it has moved.
void read_picture(const proc_video& video, const frame_geometry& g, pixel_rgba* buffer) {
    video.get_image_data(buffer);
    for (int y = g.h - 1; y > 0; --y)
        std::memmove(pixel_at(buffer, g.max_w, 0, y), buffer + static_cast<std::ptrdiff_t>(y) * g.w,
                     sizeof(pixel_rgba) * static_cast<std::size_t>(g.w));
}

bool enlarge_picture(const proc_video& video, const mode_entry& mode, const frame_settings& settings,
                     const frame_geometry& g) {
    std::lock_guard<std::mutex> hold(g_state.lock);
    const auto capacity = static_cast<std::size_t>(g.max_w) * static_cast<std::size_t>(g.max_h);
    if (!hold_pixels(capacity, &g_state.source) || !hold_pixels(capacity, &g_state.target))
        return false;
    if (!g_state.pool) g_state.pool.emplace(pool_worker_count());
    read_picture(video, g, g_state.source.pixels);
    const rgba_frame_job job = {g_state.source.pixels, g_state.target.pixels, g, settings.tolerance};
    if (!run_rgba_frame(mode, job, pool_runner(&*g_state.pool), &g_state.engine_memory)) return false;
    video.set_image_data(g_state.target.pixels, g.max_w, g.max_h);
    return true;
}

}  // namespace

bool proc_video_frame(proc_video* video) {
    try {
        if (video == nullptr || video->object == nullptr || video->get_image_data == nullptr ||
            video->set_image_data == nullptr)
            return false;
        const int w = video->object->width;
        const int h = video->object->height;
        if (w < 0 || h < 0) return false;
        const frame_settings settings = read_settings();
        const mode_entry* mode = find_mode(settings.mode);
        if (mode == nullptr || w == 0 || h == 0) return true;
        frame_geometry g;
        if (!enlarged_capacity(w, h, mode->kernel->factor, &g)) return false;
        return enlarge_picture(*video, *mode, settings, g);
    } catch (...) {
        // The lock or a thread could not be had: nothing has been given back.
        return false;
    }
}

void release_frame_state() {
    try {
        std::lock_guard<std::mutex> hold(g_state.lock);
        g_state.pool.reset();
        release_pixels(&g_state.source);
        release_pixels(&g_state.target);
        release_held_memory(&g_state.engine_memory);
    } catch (...) {
        // The lock could not be had: the state stays for the next call.
    }
}
