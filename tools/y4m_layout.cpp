/*
 * Works out where each plane's rows lie in a frame's bytes, first for the whole frame and then for
 * each picture in it, from the format alone.
 */
#include "tools/y4m_layout.h"

namespace {

// Rounds up, so that an odd side's last pixel still has a chroma sample: 5 pixels at step 2 give
// 3.
int subsampled(int side, int step) { return (side + step - 1) / step; }

}  // namespace

int bytes_per_sample(const y4m_format& format) { return format.depth > 8 ? 2 : 1; }

frame_layout frame_layout_of(const y4m_format& format) {
    frame_layout l{};
    l.format = format;
    l.step_x = format.chroma == y4m_chroma::c444 ? 1 : 2;
    l.step_y = format.chroma == y4m_chroma::c420 ? 2 : 1;
    const plane_size chroma = format.chroma == y4m_chroma::mono
                                  ? plane_size{0, 0}
                                  : plane_size{subsampled(format.width, l.step_x),
                                               subsampled(format.height, l.step_y)};
    l.planes[0] = {format.width, format.height};
    l.planes[1] = l.planes[2] = chroma;
    const auto sample = static_cast<std::size_t>(bytes_per_sample(format));
    for (int p = 0; p < 3; ++p) {
        // The byte count so far is where the next plane starts: 8-bit 4:2:0 at 4 by 4 puts the
        // planes at 0, 16 and 20, 24 bytes in all.
        l.frame_rows.first[p] = l.bytes;
        l.frame_rows.step[p] = static_cast<std::size_t>(l.planes[p].width) * sample;
        l.bytes += l.frame_rows.step[p] * static_cast<std::size_t>(l.planes[p].height);
    }
    l.pictures = format.interlaced ? 2 : 1;
    l.picture = format;
    l.picture.height = format.height / l.pictures;
    l.picture.interlaced = false;
    // Picture i takes every `pictures`-th row of each plane, from row i.
    for (int i = 0; i < l.pictures; ++i)
        for (int p = 0; p < 3; ++p) {
            l.picture_rows[i].first[p] = l.frame_rows.first[p] + i * l.frame_rows.step[p];
            l.picture_rows[i].step[p] = l.frame_rows.step[p] * l.pictures;
        }
    return l;
}
