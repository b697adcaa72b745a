// The layout of YUV4MPEG2 frames: the planes' sizes, where their rows lie
// in a frame's bytes, and the pictures the module enlarges, the frame
// itself or, when interlaced, its two fields.
#pragma once

#include <cstddef>

enum class y4m_chroma { c420, c422, c444, mono };

struct y4m_format {
    int width, height;
    y4m_chroma chroma;
    int depth;  // bits a sample, 8, 10, 12 or 16 (deeper ones in two bytes, little-endian)
    bool interlaced = false;  // It or Ib: two fields woven, each row of a plane in turn
};

int bytes_per_sample(const y4m_format& format);

struct plane_size {
    int width, height;
};

// Where a picture's planes (Y, Cb, Cr) lie in a frame's bytes: the first
// row of each plane and the bytes from one of its rows to the next.
struct plane_rows {
    std::size_t first[3];
    std::size_t step[3];
};

// Row `row` of plane `plane` in a frame's bytes.
template <typename Byte>
Byte* plane_row(Byte* frame, const plane_rows& rows, int plane, std::size_t row) {
    return frame + rows.first[plane] + row * rows.step[plane];
}

struct frame_layout {
    y4m_format format;        // the frame's
    int step_x, step_y;       // the pixels a chroma sample covers across and down
    plane_size planes[3];     // Y, Cb, Cr: chroma 0 by 0 in mono
    plane_rows frame_rows;    // the whole frame's
    std::size_t bytes;        // the frame's
    int pictures;             // 1, or the 2 fields of an interlaced frame
    y4m_format picture;       // each picture's: the frame's, or a field's (half the rows)
    plane_rows picture_rows[2];  // each picture's; field 0 has the even rows
};

frame_layout frame_layout_of(const y4m_format& format);

