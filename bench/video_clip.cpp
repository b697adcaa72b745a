/*
 * Builds a whole Y4M stream in memory from a scrolling deck: one header line, then for each frame
 * a FRAME line and its planes, taken from RGB through YC.
 */
#include "bench/video_clip.h"

#include <string>
#include <vector>

#include "testdata/game_frames.h"
#include "tools/host_color.h"
#include "tools/y4m_planes.h"

namespace {

constexpr int STEP = 4;

}  // namespace

std::string bench_clip(int width, int height, int frames) {
    const frame_layout layout = frame_layout_of({width, height, y4m_chroma::c420, 8});
    // C420jpeg has to agree with the 8-bit c420 layout above, or a reader would expect frames of
    // another size.
    std::string stream = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) +
                         " F30:1 Ip A1:1 C420jpeg\n";
    // Picture and planes are allocated once and overwritten by each frame.
    yc_picture picture{width, height,
                       std::vector<PIXEL_YC>(static_cast<std::size_t>(width) * height)};
    std::vector<unsigned char> planes(layout.bytes);
    for (const rgb_image& frame : scrolling_deck(width, height, frames, STEP)) {
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = rgb_to_yc(frame.pixels[i]);
        encode_picture(layout, 0, view_of(picture), planes.data());
        stream += "FRAME\n";
        stream.append(planes.begin(), planes.end());
    }
    return stream;
}
