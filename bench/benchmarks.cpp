#include "bench/benchmarks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/modes.h"
#include "host/module.h"
#include "standin/standin_host.h"

namespace {

constexpr int MODE_TRACK = 0;
constexpr int WORKER_COUNTS[] = {1, MANY_WORKERS};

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
    for (std::size_t x = 0; x < stride; ++x) row[x] = source.frames[0][x / n];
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

// A sequence's frames in turn, each placed in the host's buffer outside
// the timed time; a still picture is placed once. The host's pool runs
// `workers` workers.
void bench_mode(benchmark::State& state, const bench_source& source, int mode, int n,
                int workers) {
    standin_host host;
    standin_load(host, GetFilterTable());
    host.workers = workers;
    host.track[MODE_TRACK] = mode;
    standin_set_frame(host, source.w, source.h, n * source.w, n * source.h);
    place_picture(source, source.frames[0], host.buffer_a.data(), n * source.w);
    std::size_t next = 0;
    for (auto _ : state) {
        if (source.frames.size() > 1) {
            state.PauseTiming();
            next = (next + 1) % source.frames.size();
            place_picture(source, source.frames[next], host.buffer_a.data(), n * source.w);
            state.ResumeTiming();
        }
        rewind_frame(host, source);
        if (standin_process(host) != 1) {
            state.SkipWithError("func_proc failed");
            break;
        }
    }
    count_per_frame_and_pixel(state, output_pixels(source, n));
    standin_exit(host);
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

// Rows by factor, in the order the table of modes first names each: the
// factor's limit, then its modes at 1 and at MANY_WORKERS workers of the
// stand-in host's pool.
void register_benchmarks(ratio_table& table, const std::vector<bench_source>& sources) {
    for (const bench_source& source : sources) table.column_titles.push_back(source_title(source));
    std::vector<int> factors;
    for (const mode_entry& mode : modes())
        if (std::find(factors.begin(), factors.end(), mode.kernel->factor) == factors.end())
            factors.push_back(mode.kernel->factor);
    for (int n : factors) {
        const std::string factor = std::to_string(n) + "x";
        for (int column = 0; column < static_cast<int>(sources.size()); ++column) {
            const bench_source& s = sources[column];
            const std::string suffix =
                "/" + s.name + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
            add_benchmark(table, "limit/" + factor + suffix, {limit_row(n), column, n},
                          [&s, n](benchmark::State& st) { bench_limit(st, s, n); });
            for (int mode = 1; mode <= static_cast<int>(modes().size()); ++mode) {
                const mode_entry& entry = *find_mode(mode);
                if (entry.kernel->factor != n) continue;
                const std::string row = std::to_string(mode) + " " + entry.name;
                for (const int workers : WORKER_COUNTS)
                    add_benchmark(table, std::string("mode/") + entry.name + suffix + "/workers:" +
                                             std::to_string(workers),
                                  {workers_row(row, workers), column, n},
                                  [&s, mode, n, workers](benchmark::State& st) {
                                      bench_mode(st, s, mode, n, workers);
                                  });
                if (column == 0)
                    table.speedups.emplace_back(workers_row(row, 1),
                                                workers_row(row, MANY_WORKERS));
            }
        }
    }
}
