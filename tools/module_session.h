// The module loaded into a stand-in host, with its four tracks set from
// the command line, enlarging one picture per func_proc call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/frame_engine.h"
#include "standin/standin_host.h"
#include "tools/yc_picture.h"

struct enlarge_settings {
    int mode;
    int tolerance_y, tolerance_cb, tolerance_cr;
};

// The module's defaults for the four tracks.
enlarge_settings default_enlarge_settings();

struct track_range {
    int low, high;
};
// The range of the track with this caption, as the module registers it.
track_range registered_range(const char* caption);

// The mode's enlargement factor, from the module's table of modes.
int mode_factor(int mode);
// Whether the mode mixes neighbouring colours (the hq modes) rather than
// only copying pixels (replication and the scale modes).
bool mode_blends_colours(int mode);

// The size of the host's two frame buffers.
struct frame_capacity {
    int width, height;
};
// The most pixels a buffer may hold, so that two buffers and the hq modes'
// images stay within a few hundred megabytes.
constexpr std::int64_t MAX_CAPACITY_PIXELS = std::int64_t{1} << 25;

// The capacity that holds a width by height picture enlarged by the mode.
frame_capacity fitting_capacity(int mode, int width, int height);
// What keeps the capacity from serving a width by height picture, or "".
std::string capacity_problem(frame_capacity capacity, int width, int height);

struct module_session {
    standin_host host;
    std::vector<PIXEL_YC> edit;  // the host's first buffer, kept from frame to frame
    enlarge_settings settings;
    // RGBA pictures go to the module's kernels directly, on the host's
    // threads and with memory kept from picture to picture.
    held_memory rgba_memory;

    // The host offers the module `workers` threads, the calling one among them.
    module_session(const enlarge_settings& settings, int workers);
    ~module_session();  // the host's func_exit
};

// Starts a frame of the picture size in buffers of the capacity, which
// must serve it (capacity_problem gives ""): the view to write the
// picture into, the session's own first buffer.
yc_view begin_frame(module_session& session, int width, int height, frame_capacity capacity);

// Runs the frame through func_proc with `result` as the host's second
// buffer, sized here to the capacity, so that the enlarged picture stays
// the caller's while the next frame is begun. The view of the enlarged
// picture of the reported size; false when func_proc returned 0 or left
// its result elsewhere.
bool process_frame(module_session& session, std::vector<PIXEL_YC>& result, yc_view* enlarged);

// Runs `in` through func_proc in buffers of the capacity, which must serve
// the picture (capacity_problem gives ""), and copies the enlarged picture
// of the reported size into `out`. False when func_proc returned 0.
bool enlarge_picture(module_session& session, const yc_picture& in, frame_capacity capacity,
                     yc_picture* out);
