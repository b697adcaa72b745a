// The benchmark program: every benchmark in one process, then the ratio
// table. Flags of Google Benchmark given on the command line override the
// defaults below, which keep the whole run well under five minutes.
#include <benchmark/benchmark.h>

#include <iostream>
#include <vector>

#include "bench/benchmarks.h"
#include "bench/ratio_table.h"
#include "bench/sources.h"
#include "platform/worker_pool.h"
#include "testdata/crawl_frames.h"
#include "testdata/game_frames.h"
#include "tools/tool_error.h"

namespace {

char MIN_TIME[] = "--benchmark_min_time=0.2";
char REPETITIONS[] = "--benchmark_repetitions=9";
char AGGREGATES_ONLY[] = "--benchmark_display_aggregates_only=true";

// The program name, the defaults, then the caller's arguments, which the
// flag parser reads last and so lets win.
std::vector<char*> arguments_with_defaults(int argc, char** argv) {
    std::vector<char*> args = {argv[0], MIN_TIME, REPETITIONS, AGGREGATES_ONLY};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args = arguments_with_defaults(argc, argv);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (!sources_installed()) {
        std::cerr << "dotmag_bench: skipped: the game frames need the freedroid-data package in "
                  << game_data_folder() << " and the crawl-tiles-data package in "
                  << crawl_tile_folder() << "\n";
        return 77;
    }
    std::vector<bench_source> sources;
    try {
        sources = load_sources();
    } catch (const tool_error& e) {
        std::cerr << "dotmag_bench: " << e.what() << "\n";
        return 2;
    }
    ratio_table table;
    table.cores = machine_cores();
    register_benchmarks(table, sources);
    table_reporter reporter(table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratio_table(std::cout, table);
    benchmark::Shutdown();
    if (reporter.errors() == 0) return 0;
    std::cerr << "dotmag_bench: " << reporter.errors() << " benchmarks failed\n";
    return 1;
}
