// Pictures of any size through the module: a picture whose enlargement the
// host's buffers cannot hold goes in stripes of rows, each a frame of its
// own with the source rows above and below it that the mode reads, its
// enlargement cut back to the stripe's own rows, so that the stripes join
// into what one frame would give.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tools/module_session.h"
#include "tools/png_io.h"

// Takes the enlarged picture's rows, a band at a time, top to bottom;
// throws to stop.
using band_sink = std::function<void(const rgb_image& band)>;

// The size of a width by height picture enlarged by the mode, cut at the
// capacity when there is one.
frame_capacity enlarged_size(int mode, int width, int height,
                             const std::optional<frame_capacity>& capacity);

// How a picture goes through the module: the source rows of each stripe
// (the picture's height for one frame) and the capacity of the largest
// frame, which capacity_problem must pass for the picture's size.
struct stripe_plan {
    int rows;
    frame_capacity frame;
};

// What a frame may hold: the whole picture's, and each stripe's when the
// whole picture's would hold more.
struct stripe_limits {
    std::int64_t frame_pixels, stripe_pixels;
};

// One frame of the capacity; with none, one frame that fits the picture
// when that holds at most limits.frame_pixels, and else stripes of as many
// rows as frames of at most limits.stripe_pixels hold with the rows around
// them (one row at least).
stripe_plan plan_stripes(int mode, int width, int height,
                         const std::optional<frame_capacity>& capacity, stripe_limits limits);

// Enlarges the picture as planned and hands the enlarged rows to `sink`.
// The module's window title is that of the last frame. False when
// func_proc returned 0.
bool enlarge_in_stripes(module_session& session, int mode, const rgb_image& in,
                        const stripe_plan& plan, const band_sink& sink);
