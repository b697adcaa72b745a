#include "bench/sources.h"

#include <algorithm>
#include <cstdint>

#include "testdata/game_frames.h"
#include "tools/host_color.h"
#include "tools/png_io.h"

namespace {

bench_source tiled_sprite(const std::string& path) {
    const rgb_image sprite = read_png(path);
    bench_source s{"sprite", 320, 240, {}};
    s.pixels.reserve(static_cast<std::size_t>(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            s.pixels.push_back(rgb_to_yc(
                sprite.pixels[static_cast<std::size_t>(y % sprite.height) * sprite.width +
                              x % sprite.width]));
    return s;
}

// xorshift32: the same noise on every run and every machine.
std::uint32_t next_random(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

bench_source noise() {
    bench_source s{"noise", 640, 360, {}};
    s.pixels.reserve(static_cast<std::size_t>(s.w) * s.h);
    std::uint32_t state = 0x2545F491;
    for (int i = 0; i < s.w * s.h; ++i) {
        const std::uint32_t v = next_random(state);
        s.pixels.push_back(rgb_to_yc(rgb8{static_cast<std::uint8_t>(v >> 16),
                                          static_cast<std::uint8_t>(v >> 8),
                                          static_cast<std::uint8_t>(v)}));
    }
    return s;
}

// The real pixel-art frames of the threads' targets.
const char* const GAME_SOURCES[] = {"deck 640x480", "sheet 640x480"};

bench_source from_picture(const std::string& name, const rgb_image& picture) {
    bench_source s{name, picture.width, picture.height, {}};
    s.pixels.reserve(picture.pixels.size());
    for (const rgb8& p : picture.pixels) s.pixels.push_back(rgb_to_yc(p));
    return s;
}

}  // namespace

std::vector<bench_source> load_sources(const std::string& sprite_path) {
    std::vector<bench_source> sources;
    sources.push_back(tiled_sprite(sprite_path));
    sources.push_back(noise());
    if (!game_data_installed()) return sources;
    for (const game_frame& f : game_frames())
        for (const char* name : GAME_SOURCES)
            if (f.name == name)
                sources.push_back(from_picture(f.name.substr(0, f.name.find(' ')), f.picture));
    return sources;
}

std::string source_title(const bench_source& source) {
    return source.name + " " + std::to_string(source.w) + "x" + std::to_string(source.h);
}

void place_picture(const bench_source& source, PIXEL_YC* buffer, int stride) {
    for (int y = 0; y < source.h; ++y)
        std::copy_n(source.pixels.begin() + static_cast<std::ptrdiff_t>(y) * source.w, source.w,
                    buffer + static_cast<std::ptrdiff_t>(y) * stride);
}
