#!/usr/bin/env bash
# The portable build and its unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/portable -DCMAKE_BUILD_TYPE=Release >/dev/null
scripts/cmake_build.sh build/portable
ctest --test-dir build/portable -j"$(scripts/job_count.sh)" --timeout 60 --output-on-failure
