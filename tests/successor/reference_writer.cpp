// Writes the reference of the successor's test host: the mode table, the
// tolerances' range, RGBA frame cases with the engine's output at the
// enlarged size (run_rgba_frame, as the tool runs it), and the benchmark
// pictures; then prints the engine's own frame times on those pictures at
// 1 and 8 workers, beside which the test host prints the module's.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "engine/modes.h"
#include "engine/pool_runner.h"
#include "engine/rgba_frame.h"
#include "engine/tolerance_range.h"
#include "platform/worker_pool.h"
#include "testdata/game_frames.h"
#include "tests/golden/golden_pictures.h"
#include "tests/sample_pattern.h"
#include "tests/successor/rgba_reference.h"

namespace {

// Pixel-art colours with transparency: opaque, half and faintly
// transparent, and fully transparent ones whose colour must not show.
constexpr pixel_rgba PALETTE[] = {
    {0, 0, 0, 255},     {255, 255, 255, 255}, {200, 30, 40, 255}, {30, 120, 220, 128},
    {250, 200, 0, 0},   {0, 0, 0, 0},         {90, 200, 90, 255}, {255, 255, 255, 64},
};
constexpr int PALETTE_SIZE = sizeof PALETTE / sizeof PALETTE[0];

// Blocks of 3 by 2 pixels from the palette, a diagonal line, and on a
// quarter of the pixels colour and alpha moved a little, within the
// default tolerance and beyond it.
pixel_rgba sample_pixel(int x, int y, std::uint32_t seed) {
    const pattern_cell cell = pattern_at(x, y, seed);
    if (cell.on_line) return PALETTE[1];
    pixel_rgba p = PALETTE[cell.block % PALETTE_SIZE];
    const std::uint32_t noise = cell.noise;
    if (noise % 4 == 0) {
        auto move = [&](std::uint8_t c, int shift) {
            const int step = static_cast<int>((noise >> shift) % 25) - 12;
            return static_cast<std::uint8_t>(std::clamp(c + step, 0, 255));
        };
        p = {move(p.r, 2), move(p.g, 7), move(p.b, 12), p.a == 255 ? p.a : move(p.a, 17)};
    }
    return p;
}

rgba_picture sample_picture(int w, int h, std::uint32_t seed) {
    rgba_picture p;
    p.name = std::to_string(w) + "x" + std::to_string(h);
    p.w = w;
    p.h = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels.push_back(sample_pixel(x, y, seed));
    return p;
}

void run_on_calling_thread(void* /*context*/, worker_job job, void* data) noexcept {
    job(0, 1, data);
}

// The picture enlarged by the mode into buffers of the enlarged size, as
// the successor's module makes it; false when the engine failed.
bool enlarge(const mode_entry& mode, const rgba_picture& in, yc_tolerances tolerance,
             const worker_runner& runner, held_memory* held, rgba_picture* out) {
    const frame_geometry g = {in.w, in.h, in.w * mode.kernel->factor, in.h * mode.kernel->factor};
    const auto capacity = static_cast<std::size_t>(g.max_w) * static_cast<std::size_t>(g.max_h);
    std::vector<pixel_rgba> src(capacity), dst(capacity);
    for (int y = 0; y < in.h; ++y)
        std::copy_n(in.pixels.begin() + static_cast<std::ptrdiff_t>(y) * in.w, in.w,
                    src.begin() + static_cast<std::ptrdiff_t>(y) * g.max_w);
    if (!run_rgba_frame(mode, {src.data(), dst.data(), g, tolerance}, runner, held)) return false;
    out->w = g.max_w;
    out->h = g.max_h;
    out->pixels = std::move(dst);
    return true;
}

struct case_picture {
    int w, h;
    std::uint32_t seed;
};

// Odd sizes, a single pixel, a single column and row: every mode at the
// default tolerance.
constexpr case_picture CASE_PICTURES[] = {{13, 7, 1}, {1, 1, 2}, {1, 6, 3}, {9, 1, 4}, {24, 16, 5}};
// The Scale modes on the last picture at tolerances from none to wide.
constexpr yc_tolerances SCALE_TOLERANCES[] = {{0, 0, 0}, {4096, 4096, 4096}, {1000, 40, 3000}};

bool add_case(int mode_number, const rgba_picture& in, yc_tolerances tolerance,
              rgba_reference* reference) {
    const worker_runner single = {run_on_calling_thread, nullptr};
    held_memory held;
    rgba_case c{mode_number, tolerance.y, tolerance.cb, tolerance.cr, in, {}};
    const bool ok = enlarge(*find_mode(mode_number), in, tolerance, single, &held, &c.out);
    release_held_memory(&held);
    c.out.name = in.name;
    reference->cases.push_back(std::move(c));
    return ok;
}

bool add_cases(rgba_reference* reference) {
    const yc_tolerances defaults = {TOLERANCE_DEFAULT, TOLERANCE_DEFAULT, TOLERANCE_DEFAULT};
    bool ok = true;
    for (const case_picture& p : CASE_PICTURES)
        for (int mode = 1; mode <= static_cast<int>(modes().size()); ++mode)
            ok = add_case(mode, sample_picture(p.w, p.h, p.seed), defaults, reference) && ok;
    const case_picture& last = CASE_PICTURES[std::size(CASE_PICTURES) - 1];
    for (const char* name : {"scale2x", "scale3x", "scale4x"})
        for (const yc_tolerances& t : SCALE_TOLERANCES)
            ok = add_case(mode_number(name), sample_picture(last.w, last.h, last.seed), t,
                          reference) && ok;
    return ok;
}

// The game frames (opaque) as RGBA; none, with a note, without the game's
// data, and a failure when test.sh asks for it.
bool add_bench_pictures(rgba_reference* reference) {
    if (!game_data_installed()) {
        std::fprintf(stderr, "%s: %s\n", game_data_required() ? "FAIL" : "SKIPPED benchmark frames",
                     missing_game_data_message().c_str());
        return !game_data_required();
    }
    for (const game_frame& f : game_frames()) {
        rgba_picture p;
        p.name = f.name;
        p.w = f.picture.width;
        p.h = f.picture.height;
        for (const rgb8& c : f.picture.pixels) p.pixels.push_back({c.r, c.g, c.b, 255});
        reference->bench_pictures.push_back(std::move(p));
    }
    return true;
}

constexpr int TIMED_FRAMES = 7;

// The median time of the mode's frames on the picture, in milliseconds.
double median_frame_ms(const mode_entry& mode, const rgba_picture& picture,
                       const worker_runner& runner, held_memory* held) {
    std::vector<double> times;
    rgba_picture out;
    const yc_tolerances t = {TOLERANCE_DEFAULT, TOLERANCE_DEFAULT, TOLERANCE_DEFAULT};
    for (int i = 0; i < TIMED_FRAMES; ++i) {
        const auto start = std::chrono::steady_clock::now();
        enlarge(mode, picture, t, runner, held, &out);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                  start)
                            .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The frame times of the engine as the tool runs it, in the table the test
// host prints for the module.
void print_engine_times(const rgba_reference& reference) {
    for (const int workers : {1, 8}) {
        worker_pool pool(workers);
        const worker_runner runner = pool_runner(&pool);
        held_memory held;
        for (const rgba_picture& p : reference.bench_pictures)
            for (const mode_entry& mode : modes())
                std::printf("engine frame time, %d workers: %-14s %-8s %8.2f ms\n", workers,
                            p.name.c_str(), mode.name, median_frame_ms(mode, p, runner, &held));
        release_held_memory(&held);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s REFERENCE_FILE\n", argv[0]);
        return 2;
    }
    rgba_reference reference;
    for (const mode_entry& m : modes())
        reference.modes.push_back({mode_number(m.name), m.kernel->factor, m.name});
    reference.tolerance_min = TOLERANCE_MIN;
    reference.tolerance_max = TOLERANCE_MAX;
    reference.tolerance_default = TOLERANCE_DEFAULT;
    if (!add_cases(&reference)) {
        std::fprintf(stderr, "FAIL the engine could not enlarge a case\n");
        return 1;
    }
    if (!add_bench_pictures(&reference)) return 1;
    if (!write_reference(argv[1], reference)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%d RGBA cases and %d benchmark pictures written to %s\n",
                static_cast<int>(reference.cases.size()),
                static_cast<int>(reference.bench_pictures.size()), argv[1]);
    print_engine_times(reference);
    return 0;
}
