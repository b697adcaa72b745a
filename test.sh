#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

scripts/ensure_packages.sh build test

echo "== portable build and unit tests"
cmake -S . -B build/portable -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/portable -j"$jobs"
ctest --test-dir build/portable -j"$jobs" --output-on-failure
