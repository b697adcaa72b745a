#include "bench/benchmarks.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "color/yc_rgb.h"
#include "host/module.h"
#include "host/track_set.h"
#include "hqx/kernels.h"
#include "hqx/luts.h"
#include "standin/standin_host.h"

namespace {

constexpr int MODE_TRACK = 0;

enum class hq_part { conversion_in, kernel, conversion_out };

using kernel_fn = bool (*)(const std::uint16_t*, std::uint32_t*, int, int, int);

std::size_t output_pixels(const bench_source& source, int n) {
    return static_cast<std::size_t>(n) * n * source.w * source.h;
}

// Inverted rate counters turn the run's time into seconds per unit, which
// the console shows with their prefix (ms, ns, ps).
void count_per_frame_and_pixel(benchmark::State& state, std::size_t pixels) {
    const auto per_unit = benchmark::Counter::kIsIterationInvariantRate |
                          benchmark::Counter::kInvert;
    state.counters["time_per_frame"] = benchmark::Counter(1, per_unit);
    state.counters[TIME_PER_PIXEL] = benchmark::Counter(static_cast<double>(pixels), per_unit);
}

// The limit: the cheapest write of the enlarged frame, every row of it a
// copy of the first source row enlarged, which stays in the cache.
void bench_limit(benchmark::State& state, const bench_source& source, int n) {
    const std::size_t stride = static_cast<std::size_t>(n) * source.w;
    std::vector<PIXEL_YC> row(stride), dst(output_pixels(source, n));
    for (std::size_t x = 0; x < stride; ++x) row[x] = source.pixels[x / n];
    for (auto _ : state) {
        for (std::size_t y = 0; y < dst.size() / stride; ++y)
            std::memcpy(dst.data() + y * stride, row.data(), stride * sizeof(PIXEL_YC));
        benchmark::ClobberMemory();
    }
    count_per_frame_and_pixel(state, output_pixels(source, n));
}

// func_proc exchanged the buffers and enlarged the size: back to the source.
void rewind_frame(standin_host& host, const bench_source& source) {
    host.info.ycp_edit = host.buffer_a.data();
    host.info.ycp_temp = host.buffer_b.data();
    host.info.w = source.w;
    host.info.h = source.h;
}

void bench_mode(benchmark::State& state, const bench_source& source, int mode, int n) {
    standin_host host;
    standin_load(host, GetFilterTable());
    host.track[MODE_TRACK] = mode;
    standin_set_frame(host, source.w, source.h, n * source.w, n * source.h);
    place_picture(source, host.buffer_a.data(), n * source.w);
    for (auto _ : state) {
        rewind_frame(host, source);
        if (standin_process(host) != 1) {
            state.SkipWithError("func_proc failed");
            break;
        }
    }
    count_per_frame_and_pixel(state, output_pixels(source, n));
    standin_exit(host);
}

kernel_fn hq_kernel(int n) {
    switch (n) {
        case 2: return hq2x_32;
        case 3: return hq3x_32;
        default: return hq4x_32;
    }
}

// One part of the hq pipeline on images prepared by the parts before it,
// in the layout of a host buffer that fits the enlarged picture.
void bench_hq_part(benchmark::State& state, const bench_source& source, int n, hq_part part) {
    init_luts();
    if (!luts_ready()) {
        state.SkipWithError("lookup tables not allocated");
        return;
    }
    const int w = source.w, h = source.h, stride = n * w;
    std::vector<PIXEL_YC> host_src(output_pixels(source, n)), host_dst(host_src.size());
    std::vector<std::uint16_t> rgb565(static_cast<std::size_t>(w) * h);
    std::vector<std::uint32_t> rgb32(host_src.size());
    place_picture(source, host_src.data(), stride);
    const kernel_fn kernel = hq_kernel(n);
    const std::function<void()> steps[] = {
        [&] { yc_to_rgb565(host_src.data(), rgb565.data(), w, h, stride, n * h, w, h); },
        [&] { kernel(rgb565.data(), rgb32.data(), w, h, stride * 4); },
        [&] {
            rgb32_to_yc(rgb32.data(), host_dst.data(), stride, n * h, stride, n * h, stride,
                        n * h);
        },
    };
    steps[0]();
    steps[1]();
    const std::function<void()>& step = steps[static_cast<int>(part)];
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    count_per_frame_and_pixel(state, output_pixels(source, n));
    release_luts();
}

const char* part_name(hq_part part, int n) {
    static const char* const kernel_names[] = {"hq2x_32", "hq3x_32", "hq4x_32"};
    switch (part) {
        case hq_part::conversion_in: return "yc_to_rgb565";
        case hq_part::kernel: return kernel_names[n - 2];
        default: return "rgb32_to_yc";
    }
}

template <typename Run>
void add_benchmark(ratio_table& table, const std::string& name, const table_place& place,
                   Run run) {
    place_benchmark(table, name, place);
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

}  // namespace

void register_benchmarks(ratio_table& table, const std::vector<bench_source>& sources) {
    for (const bench_source& source : sources) table.column_titles.push_back(source_title(source));
    for (int n = 2; n <= 4; ++n) {
        const std::string factor = std::to_string(n) + "x";
        const int hq_mode = 3 * (n - 1);
        const std::string hq_name = mode_name(hq_mode);
        for (int column = 0; column < static_cast<int>(sources.size()); ++column) {
            const bench_source& s = sources[column];
            const std::string suffix = "/" + s.name;
            add_benchmark(table, "limit/" + factor + suffix, {limit_row(n), column, n},
                          [&s, n](benchmark::State& st) { bench_limit(st, s, n); });
            for (int mode = hq_mode - 2; mode <= hq_mode; ++mode)
                add_benchmark(table, std::string("mode/") + mode_name(mode) + suffix,
                              {std::to_string(mode) + " " + mode_name(mode), column, n},
                              [&s, mode, n](benchmark::State& st) { bench_mode(st, s, mode, n); });
            for (hq_part part : {hq_part::conversion_in, hq_part::kernel, hq_part::conversion_out})
                add_benchmark(table, "part/" + hq_name + "/" + part_name(part, n) + suffix,
                              {hq_name + ": " + part_name(part, n), column, n},
                              [&s, n, part](benchmark::State& st) {
                                  bench_hq_part(st, s, n, part);
                              });
        }
    }
}
