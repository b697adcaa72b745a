#!/usr/bin/env bash
# The portable build and its unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/portable -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/portable -j"$(nproc)"
ctest --test-dir build/portable -j"$(nproc)" --output-on-failure
