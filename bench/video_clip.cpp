#include "bench/video_clip.h"

#include <vector>

#include "testdata/game_frames.h"
#include "tools/host_color.h"
#include "tools/y4m_planes.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 240, FRAMES = 60, STEP = 4;

}  // namespace

std::string bench_clip() {
    const y4m_format format{WIDTH, HEIGHT, y4m_chroma::c420, 8};
    std::string stream = "YUV4MPEG2 W320 H240 F30:1 Ip A1:1 C420jpeg\n";
    yc_picture picture{WIDTH, HEIGHT, std::vector<PIXEL_YC>(WIDTH * HEIGHT)};
    std::vector<unsigned char> planes(frame_bytes(format));
    for (const rgb_image& frame : scrolling_deck(WIDTH, HEIGHT, FRAMES, STEP)) {
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = rgb_to_yc(frame.pixels[i]);
        encode_picture(format, view_of(picture), frame_planes(format, planes.data()));
        stream += "FRAME\n";
        stream.append(planes.begin(), planes.end());
    }
    return stream;
}
