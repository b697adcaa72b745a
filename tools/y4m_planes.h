// One YUV4MPEG2 picture's planes (Y, Cb, Cr) and the full-resolution host
// picture. Chroma is resampled simply: decoding repeats each chroma sample
// over the pixels it covers, encoding gives a chroma sample the mean over
// those pixels (in the host's YC scale, rounded once, halves away from
// zero). So a picture enlarged by replication comes back with its chroma
// exact whenever the enlargement keeps the blocks whole. Mono pictures
// have no chroma planes: neutral chroma in, luma alone out.
#pragma once

#include <cstddef>

#include "tools/y4m_header.h"
#include "tools/yc_picture.h"

// Where a picture's planes lie in a frame's bytes: the first row of each
// plane and the bytes from one of its rows to the next.
struct plane_rows {
    unsigned char* first[3];
    std::size_t step[3];
};

// The planes of a frame of frame_bytes(format) bytes.
plane_rows frame_planes(const y4m_format& format, unsigned char* bytes);
// The planes of field 0 (the even rows) or 1 of an interlaced frame, a
// picture of field_format(format).
plane_rows field_planes(const y4m_format& format, unsigned char* bytes, int field);

// The picture has the format's size (a field's format for a field).
void decode_picture(const y4m_format& format, const plane_rows& planes, const yc_view& picture);
void encode_picture(const y4m_format& format, const yc_view& picture, const plane_rows& planes);
