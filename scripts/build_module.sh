#!/usr/bin/env bash
# Cross-builds the release modules: build/windows/dotmag.auf (32-bit
# Windows, -O3) with the end-to-end test host and the 32-bit benchmark host
# beside it, and build/windows64/dotmag.auf2 (64-bit Windows, for the
# editor's successor) with its test host; ends naming the modules and their
# sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
# configure DIR TOOLCHAIN: the toolchain file is read when the tree is first
# configured, and only then: given again, CMake warns that it was not used.
configure() {
  local toolchain=()
  [ -f "$1/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$2")
  cmake -S . -B "$1" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
}
configure build/windows cmake/mingw-i686.cmake
scripts/cmake_build.sh build/windows
configure build/windows64 cmake/mingw-x86_64.cmake
scripts/cmake_build.sh build/windows64
for module in build/windows/dotmag.auf build/windows64/dotmag.auf2; do
  echo "build_module: wrote $module ($(stat -c %s "$module") bytes)"
done
