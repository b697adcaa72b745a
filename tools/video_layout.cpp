#include "tools/video_layout.h"

#include "frame/geometry.h"

namespace {

// A field's share of the capacity's rows: whole chroma rows, so that the
// enlarged fields, cut at it, weave into a frame that splits again.
int field_rows(const frame_layout& frame, int rows) {
    return rows / 2 / frame.step_y * frame.step_y;
}

}  // namespace

stream_layout stream_layout_of(const y4m_format& format, int mode, frame_capacity capacity) {
    const frame_layout frame = frame_layout_of(format);
    frame_capacity picture_capacity = capacity;
    if (frame.pictures == 2) picture_capacity.height = field_rows(frame, capacity.height);
    const int n = mode_factor(mode);
    y4m_format enlarged = format;
    enlarged.width = enlarged_extent(n, frame.picture.width, picture_capacity.width);
    enlarged.height =
        enlarged_extent(n, frame.picture.height, picture_capacity.height) * frame.pictures;
    return {frame, picture_capacity, frame_layout_of(enlarged)};
}
