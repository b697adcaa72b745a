#!/usr/bin/env bash
# Builds the benchmarks in Release in build/bench and runs them all, ending
# with the ratio table. Arguments go to the benchmark program, for example
# --benchmark_filter=hq4x or --benchmark_out=run.json.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure_packages.sh build test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDOTMAG_BUILD_BENCH=ON \
  -DDOTMAG_BUILD_TESTS=OFF -DDOTMAG_BUILD_TOOLS=ON >/dev/null
scripts/cmake_build.sh build/bench --target dotmag_bench
exec build/bench/bench/dotmag_bench "$@"
