// YUV4MPEG2 stream headers: the frames' format they describe, and the
// same header again for the enlarged frames.
#pragma once

#include <string>
#include <vector>

#include "tools/y4m_layout.h"

struct y4m_header {
    y4m_format format;
    std::vector<std::string> tags;  // as read, in order ("W320", "F30000:1001", ...)
};

// Parses a header line (without its '\n'). The colour spaces read are
// 420jpeg, 420paldv, 420mpeg2 and 420 (also the default when C is
// missing), 422, 444 and mono at 8 bits, 420p10, 420p12, 420p16, 422p10,
// 422p12, 422p16, 444p10, 444p12 and 444p16. Interlaced (It, Ib) frames need a height whose two fields have whole chroma rows. A second
// W, H, C or I tag is refused. Gives "" or what is wrong.
std::string parse_y4m_header(const std::string& line, y4m_header* header);

// The header line (with '\n') for frames of width by height: every tag as
// read, W and H replaced. The pixel aspect (A) stays as it is, since an
// enlargement by the same factor in both directions, and a cut, keep the
// shape of a pixel.
std::string format_y4m_header(const y4m_header& header, int width, int height);

