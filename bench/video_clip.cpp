#include "bench/video_clip.h"

#include <vector>

#include "tools/host_color.h"
#include "tools/png_io.h"
#include "tools/y4m_planes.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 240, FRAMES = 60;

}  // namespace

std::string bench_clip(const std::string& sprite_path) {
    const rgb_image sprite = read_png(sprite_path);
    const y4m_format format{WIDTH, HEIGHT, y4m_chroma::c420, 8};
    std::string stream = "YUV4MPEG2 W320 H240 F30:1 Ip A1:1 C420jpeg\n";
    yc_picture picture{WIDTH, HEIGHT, std::vector<PIXEL_YC>(WIDTH * HEIGHT)};
    std::vector<unsigned char> planes(frame_bytes(format));
    for (int frame = 0; frame < FRAMES; ++frame) {
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                picture.pixels[static_cast<std::size_t>(y) * WIDTH + x] = rgb_to_yc(
                    sprite.pixels[static_cast<std::size_t>(y % sprite.height) * sprite.width +
                                  (x + frame) % sprite.width]);
        encode_picture(format, view_of(picture), frame_planes(format, planes.data()));
        stream += "FRAME\n";
        stream.append(planes.begin(), planes.end());
    }
    return stream;
}
