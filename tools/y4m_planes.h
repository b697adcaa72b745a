// One YUV4MPEG2 frame's planes (Y, Cb, Cr, each row-major) and the
// full-resolution host picture. Chroma is resampled simply: decoding
// repeats each chroma sample over the pixels it covers, encoding gives a
// chroma sample the mean over those pixels (in the host's YC scale, then
// rounded once). So a picture enlarged by replication comes back with its
// chroma exact whenever the enlargement keeps the blocks whole.
#pragma once

#include <vector>

#include "tools/y4m_header.h"
#include "tools/yc_picture.h"

// `bytes` holds frame_bytes(format) bytes.
void decode_frame(const y4m_format& format, const unsigned char* bytes, yc_picture* picture);

// The picture has the format's size; `bytes` gets frame_bytes(format) bytes.
void encode_frame(const y4m_format& format, const yc_picture& picture,
                  std::vector<unsigned char>* bytes);
