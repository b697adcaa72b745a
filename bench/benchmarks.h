// Every benchmark of the run, each placed in the ratio table.
#pragma once

#include <vector>

#include "bench/ratio_table.h"
#include "bench/sources.h"

// The workers of the threaded runs; every mode also runs with 1.
constexpr int MANY_WORKERS = 8;

// Per factor of the table of modes and per source: the limit, and the
// factor's modes through func_proc at 1 and at MANY_WORKERS workers.
// The sources must outlive the run.
void register_benchmarks(ratio_table& table, const std::vector<bench_source>& sources);
