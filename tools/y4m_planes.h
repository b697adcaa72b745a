// One YUV4MPEG2 picture's planes (Y, Cb, Cr) and the full-resolution host
// picture. Chroma is resampled simply: decoding repeats each chroma sample
// over the pixels it covers, encoding gives a chroma sample the mean over
// those pixels (in the host's YC scale, rounded once, halves away from
// zero). So a picture enlarged by replication comes back with its chroma
// exact whenever the enlargement keeps the blocks whole. Mono pictures
// have no chroma planes: neutral chroma in, luma alone out.
#pragma once

#include "tools/y4m_layout.h"
#include "tools/yc_picture.h"

// Picture `picture` of a frame laid out as `layout` (0, or field 1 of an
// interlaced frame), into and from a picture of layout.picture's size.
void decode_picture(const frame_layout& layout, int picture, const unsigned char* frame,
                    const yc_view& out);
void encode_picture(const frame_layout& layout, int picture, const yc_view& in,
                    unsigned char* frame);
