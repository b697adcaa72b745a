#!/usr/bin/env bash
# Cross-builds the release module, build/windows/dotmag.auf (32-bit Windows,
# -O3), the end-to-end test host and the 32-bit benchmark host beside it,
# and ends naming the module and its size.
set -euo pipefail
cd "$(dirname "$0")/.."
# The toolchain file is read when the tree is first configured, and only
# then: given again, CMake warns that it was not used.
toolchain=()
[ -f build/windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)
cmake -S . -B build/windows "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
scripts/cmake_build.sh build/windows
module=build/windows/dotmag.auf
echo "build_module: wrote $module ($(stat -c %s "$module") bytes)"
