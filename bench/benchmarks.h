// Every benchmark of the run, each placed in the ratio table.
#pragma once

#include "bench/ratio_table.h"

// Per factor 2, 3, 4 and per source: the limit, the factor's three modes
// through func_proc, and the three parts of its hq mode.
void register_benchmarks(ratio_table& table);
