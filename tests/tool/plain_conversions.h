// The video side's conversions written plainly, sample by sample with
// 64-bit division, as the tool first did them: the reference that the
// fast conversions are held to.
#pragma once

#include <vector>

#include "tools/studio_color.h"
#include "tools/y4m_layout.h"
#include "tools/yc_picture.h"

short plain_code_to_yc(int code, studio_channel channel, int depth);
int plain_yc_to_code(int yc, studio_channel channel, int depth);

// A frame's planes to a picture and back, chroma repeated and averaged
// (the mean rounded halves away from zero).
yc_picture plain_decode(const y4m_format& format, const std::vector<unsigned char>& frame);
std::vector<unsigned char> plain_encode(const y4m_format& format, const yc_picture& picture);
