/*
 * Turns the test pictures into the YC frames that the benchmarks take. Each still picture becomes
 * a source with one frame, the scrolling sequence a source with many, and the noise is generated
 * here. The order in load_sources is the order in which callers get them.
 */
#include "bench/sources.h"

#include <cstdint>

#include "testdata/crawl_frames.h"
#include "testdata/game_frames.h"
#include "tools/host_color.h"

namespace {

// Pixels per frame that the scrolling sequence moves.
constexpr int SCROLL_STEP = 8;

std::vector<PIXEL_YC> yc_of(const rgb_image& picture) {
    std::vector<PIXEL_YC> cells;
    cells.reserve(picture.pixels.size());
    for (const rgb8& p : picture.pixels) cells.push_back(rgb_to_yc(p));
    return cells;
}

// xorshift32: the same noise on every run and every machine.
std::uint32_t next_random(std::uint32_t& state) {
    // The state must not be zero, since shifts and xors would keep it zero for ever.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

bench_source noise() {
    // The inner braces make one empty frame, which frames[0] below refers to and fills.
    bench_source s{"noise", 640, 360, {{}}};
    std::vector<PIXEL_YC>& cells = s.frames[0];
    cells.reserve(static_cast<std::size_t>(s.w) * s.h);
    std::uint32_t state = 0x2545F491;
    for (int i = 0; i < s.w * s.h; ++i) {
        const std::uint32_t v = next_random(state);
        cells.push_back(rgb_to_yc(rgb8{static_cast<std::uint8_t>(v >> 16),
                                       static_cast<std::uint8_t>(v >> 8),
                                       static_cast<std::uint8_t>(v)}));
    }
    return s;
}

// The game frame's name ends in its size, which the title adds.
bench_source source_of(const game_frame& f) {
    // A name without a space stays whole, as rfind then gives npos.
    return {f.name.substr(0, f.name.rfind(' ')), f.picture.width, f.picture.height,
            {yc_of(f.picture)}};
}

}  // namespace

// Both packages are needed, for load_sources draws on the two of them without a choice.
bool sources_installed() { return game_data_installed() && crawl_tiles_installed(); }

std::vector<bench_source> load_sources() {
    std::vector<bench_source> sources;
    for (const game_frame& f : game_frames()) sources.push_back(source_of(f));
    bench_source scrolling{"scrolling", 640, 480, {}};
    for (const rgb_image& frame : scrolling_deck(640, 480, SCROLLING_FRAMES, SCROLL_STEP))
        scrolling.frames.push_back(yc_of(frame));
    sources.push_back(std::move(scrolling));
    for (const game_frame& f : crawl_frames()) sources.push_back(source_of(f));
    sources.push_back(noise());
    return sources;
}
