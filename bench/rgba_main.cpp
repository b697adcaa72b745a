// RGBA pictures against opaque ones of the same size, in every mode: the
// kernels on the game's RGBA sprite sheets (freedroid-data), and on the
// same sheets laid over black, on one worker. The table after the run
// gives each mode's RGBA time over its opaque time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "engine/rgba_frame.h"
#include "testdata/game_frames.h"
#include "tools/host_color.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"

namespace {

// Sprite sheets with an alpha channel: the blasts, the bullets and the
// droids, light and soft-edged sprites on full transparency.
constexpr const char* SHEETS[] = {"graphics/lanzz_theme/blast.png", "graphics/lanzz_theme/bullet.png",
                                  "graphics/classic_theme/droids.png"};

// One picture to measure, with the file name that goes into its benchmarks' names.
struct sheet {
    std::string name;
    rgb_image picture;
};

// Runs the job at once as worker 0 of 1, so that no thread is started or waited for within the
// measured time.
void run_on_calling_thread(void*, worker_job job, void* data) noexcept { job(0, 1, data); }
constexpr worker_runner ONE_WORKER = {run_on_calling_thread, nullptr};
// Both benchmarks pass the same tolerances, so these cannot account for a difference between the
// two times.
constexpr yc_tolerances TOLERANCES = {256, 256, 256};

// The source buffer is as large as the enlarged picture, and the small picture sits in its top
// left corner, each row starting a full output width after the last. A 100x50 picture at factor 2
// gets buffers of 200x100 cells, with row y starting at y * 200. All of this is filled before the
// loop, so it is not timed.
void bench_opaque(benchmark::State& state, const rgb_image& in, const mode_entry& mode) {
    const int n = mode.kernel->factor;
    std::vector<PIXEL_YC> src(static_cast<std::size_t>(n) * in.width * n * in.height), dst(src.size());
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * in.width + x;
            const rgb8 c = in.pixels[i];
            const int a = in.alpha[i];
            // Scales by alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            // Alpha 255 leaves a value as it is, and alpha 0 gives 0.
            auto over_black = [a](int v) { return static_cast<std::uint8_t>((v * a + 127) / 255); };
            src[static_cast<std::size_t>(y) * n * in.width + x] =
                rgb_to_yc(rgb8{over_black(c.r), over_black(c.g), over_black(c.b)});
        }
    const frame_job job = {src.data(), dst.data(), {in.width, in.height, n * in.width, n * in.height},
                           TOLERANCES};
    // Lives across the iterations, so that memory one frame leaves in it is there for the next,
    // and is released once after the loop.
    held_memory held;
    for (auto _ : state)
        if (!run_frame(mode, job, ONE_WORKER, &held)) state.SkipWithError("no memory");
    release_held_memory(&held);
}

// Same buffer layout as bench_opaque, but the colours go in unscaled with their alpha beside them,
// and the frame goes through run_rgba_frame.
void bench_rgba(benchmark::State& state, const rgb_image& in, const mode_entry& mode) {
    const int n = mode.kernel->factor;
    std::vector<pixel_rgba> src(static_cast<std::size_t>(n) * in.width * n * in.height), dst(src.size());
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * in.width + x;
            const rgb8 c = in.pixels[i];
            src[static_cast<std::size_t>(y) * n * in.width + x] = {c.r, c.g, c.b, in.alpha[i]};
        }
    const rgba_frame_job job = {src.data(), dst.data(),
                                {in.width, in.height, n * in.width, n * in.height}, TOLERANCES};
    held_memory held;
    for (auto _ : state)
        if (!run_rgba_frame(mode, job, ONE_WORKER, &held)) state.SkipWithError("no memory");
    release_held_memory(&held);
}

// The console's lines, and each mode's RGBA time over its opaque time.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    // The key is the function name, which leaves out the suffix that UseRealTime adds to the
    // printed name. Aggregates are reported after the runs they sum up, so with repetitions the
    // median replaces the single times.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void print_ratios() const {
        std::printf("\nRGBA time / opaque time, one worker:\n");
        for (const auto& [name, time] : times_) {
            // The suffix "/rgba" has five characters, so a shorter name would make size() - 5 wrap
            // around; six also asks for something before it.
            if (name.size() < 6 || name.compare(name.size() - 5, 5, "/rgba") != 0) continue;
            const std::string opaque = name.substr(0, name.size() - 5) + "/opaque";
            const auto it = times_.find(opaque);
            // A filter on the command line may have left out the opaque half of a pair, which then
            // gets no line. With 30 for RGBA and 20 for opaque the ratio is 1.50; both are in
            // microseconds, so the unit cancels.
            if (it != times_.end()) std::printf("  %-40s %.2f\n", name.c_str(), time / it->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!game_data_installed()) {
        std::fprintf(stderr, "dotmag_rgba_bench: skipped: no freedroid-data in %s\n",
                     game_data_folder().c_str());
        // A status of its own for a skip, apart from the 2 for a sheet that cannot be read.
        return 77;
    }
    std::vector<sheet> sheets;
    try {
        for (const char* file : SHEETS) {
            const std::string name = std::string(file).substr(std::string(file).rfind('/') + 1);
            sheets.push_back({name, read_png(game_data_folder() + "/" + file)});
        }
    } catch (const tool_error& e) {
        std::fprintf(stderr, "dotmag_rgba_bench: %s\n", e.what());
        return 2;
    }
    for (const sheet& s : sheets) {
        // Both benchmarks read alpha for every pixel, so a picture without an alpha channel cannot
        // be used.
        if (s.picture.alpha.empty()) continue;
        for (const mode_entry& mode : modes()) {
            // The two benchmarks of a pair must share this whole name and differ just in the
            // ending, since print_ratios swaps "/rgba" for "/opaque" to find the partner.
            const std::string name = std::string(mode.name) + "/" + s.name + "/" +
                                     std::to_string(s.picture.width) + "x" +
                                     std::to_string(s.picture.height);
            benchmark::RegisterBenchmark((name + "/opaque").c_str(), bench_opaque, s.picture, mode)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark((name + "/rgba").c_str(), bench_rgba, s.picture, mode)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
