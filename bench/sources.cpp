#include "bench/sources.h"

#include <algorithm>
#include <cstdint>

#include "color/yc_rgb.h"

namespace {

constexpr int SPRITE_SIZE = 16;

// A character on a ground strip: outline, fill, highlight, eyes and feet.
constexpr const char* SPRITE[SPRITE_SIZE] = {
    "................",
    "......kkkk......",
    "....kkrrrrkk....",
    "...krrrrrrrrk...",
    "..krrwwrrrrrrk..",
    "..krwwrrrrrrrk..",
    ".krrrrrrrrrrrrk.",
    ".krrrkkrrkkrrrk.",
    ".krrrkwrrkwrrrk.",
    ".krrrrrrrrrrrrk.",
    "..krrrrrrrrrrk..",
    "..kkrrkkkkrrkk..",
    "...kyyk..kyyk...",
    "...kyyk..kyyk...",
    "..kkkkk..kkkkk..",
    "gggggggggggggggg",
};

std::uint32_t sprite_colour(char c) {
    switch (c) {
        case 'k': return 0x202028;
        case 'r': return 0xD82818;
        case 'w': return 0xF8F8F8;
        case 'y': return 0xF8C800;
        case 'g': return 0x30A030;
        default: return 0x6888F8;  // sky
    }
}

bench_source make_sprite_source() {
    bench_source s{"sprite", 320, 240, {}};
    s.pixels.reserve(static_cast<std::size_t>(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            s.pixels.push_back(
                rgb32_pixel_to_yc(sprite_colour(SPRITE[y % SPRITE_SIZE][x % SPRITE_SIZE])));
    return s;
}

// xorshift32: the same noise on every run and every machine.
std::uint32_t next_random(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

bench_source make_noise_source() {
    bench_source s{"noise", 640, 360, {}};
    s.pixels.reserve(static_cast<std::size_t>(s.w) * s.h);
    std::uint32_t state = 0x2545F491;
    for (int i = 0; i < s.w * s.h; ++i)
        s.pixels.push_back(rgb32_pixel_to_yc(next_random(state) & 0xFFFFFF));
    return s;
}

}  // namespace

const bench_source& sprite_source() {
    static const bench_source source = make_sprite_source();
    return source;
}

const bench_source& noise_source() {
    static const bench_source source = make_noise_source();
    return source;
}

std::string source_title(const bench_source& source) {
    return std::string(source.name) + " " + std::to_string(source.w) + "x" +
           std::to_string(source.h);
}

void place_picture(const bench_source& source, PIXEL_YC* buffer, int stride) {
    for (int y = 0; y < source.h; ++y)
        std::copy_n(source.pixels.begin() + static_cast<std::ptrdiff_t>(y) * source.w, source.w,
                    buffer + static_cast<std::ptrdiff_t>(y) * stride);
}
