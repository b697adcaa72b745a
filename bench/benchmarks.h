// Every benchmark of the run, each placed in the ratio table.
#pragma once

#include <vector>

#include "bench/ratio_table.h"
#include "bench/sources.h"

// Per factor of the table of modes and per source: the limit, and the
// factor's modes through func_proc.
// The sources must outlive the run.
void register_benchmarks(ratio_table& table, const std::vector<bench_source>& sources);
