#!/usr/bin/env bash
# Cross-builds the release module, build/windows/dotmag.auf (32-bit Windows,
# -O3), the end-to-end test host and the 32-bit benchmark host beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j"$(nproc)"
