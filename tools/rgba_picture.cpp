/*
 * Runs one picture with alpha through an RGBA kernel. The packed picture is copied into a frame
 * buffer with rows of the capacity's width, the kernel fills a second buffer of the same size, and
 * the enlarged area is copied back into a packed picture. The time of the kernel run alone goes
 * into the window title.
 */
#include "tools/rgba_picture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/pool_runner.h"
#include "engine/rgba_frame.h"
#include "frame/geometry.h"
#include "host/texts.h"
#include "platform/platform.h"

namespace {

// The picture must fit the capacity and have a full alpha plane, as alpha is read for every pixel.
std::vector<pixel_rgba> frame_of(const rgb_image& in, frame_capacity capacity) {
    std::vector<pixel_rgba> frame(static_cast<std::size_t>(capacity.width) * capacity.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            // The source index uses the picture's own width: in a picture 100 wide, pixel (5, 2)
            // is entry 205, whatever the capacity.
            const std::size_t i = static_cast<std::size_t>(y) * in.width + x;
            const rgb8 c = in.pixels[i];
            *pixel_at(frame.data(), capacity.width, x, y) = pixel_rgba{c.r, c.g, c.b, in.alpha[i]};
        }
    return frame;
}

void picture_of(const std::vector<pixel_rgba>& frame, const frame_geometry& g, rgb_image* out) {
    out->width = g.w;
    out->height = g.h;
    out->pixels.clear();
    out->alpha.clear();
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const pixel_rgba p = *pixel_at(frame.data(), g.max_w, x, y);
            out->pixels.push_back(p.a == 0 ? rgb8{0, 0, 0} : rgb8{p.r, p.g, p.b});
            out->alpha.push_back(p.a);
        }
}

}  // namespace

bool enlarge_rgba_picture(module_session& session, int mode, const rgb_image& in,
                          frame_capacity capacity, rgb_image* out) {
    const mode_entry* entry = find_mode(mode);
    // On either failure return, out is left untouched.
    if (entry == nullptr) return false;
    const std::vector<pixel_rgba> src = frame_of(in, capacity);
    // The result shares the source's capacity, so the enlarged picture must fit it too.
    std::vector<pixel_rgba> dst(src.size());
    const enlarge_settings& s = session.settings;
    const rgba_frame_job job = {
        src.data(), dst.data(), clamped_geometry(in.width, in.height, capacity.width, capacity.height),
        {s.tolerance_y, s.tolerance_cb, s.tolerance_cr}};
    const std::uint32_t start = platform_tick_count();
    if (!run_rgba_frame(*entry, job, pool_runner(standin_pool(session.host)),
                        &session.rgba_memory))
        return false;
    char title[64];
    std::snprintf(title, sizeof title, TEXT_TITLE_FORMAT,
                  static_cast<int>(platform_tick_count() - start));
    platform_set_window_text(nullptr, title);
    picture_of(dst, enlarged_geometry(job.g, entry->kernel->factor), out);
    return true;
}
