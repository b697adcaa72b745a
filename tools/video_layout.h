// What the video command makes of a stream, worked out once when it
// opens: the layout of the frames read, the host's buffers for each
// picture the module enlarges, and the layout of the enlarged frames.
#pragma once

#include "tools/module_session.h"
#include "tools/y4m_layout.h"

struct stream_layout {
    frame_layout frame;  // the frames read
    frame_capacity picture_capacity;  // for each picture: a field shares the frame's rows
    frame_layout enlarged;  // the frames written, in the frame's format and order of fields
};

// The layout of a stream of `format` enlarged by `mode` in buffers of
// `capacity` for a whole frame, each picture cut at its share.
stream_layout stream_layout_of(const y4m_format& format, int mode, frame_capacity capacity);
