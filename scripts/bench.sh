#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
#   scripts/bench.sh            both runs below, one after the other
#   scripts/bench.sh frames     the shipped 32-bit module (under Wine) and the
#                               64-bit build timed per frame, side by side
#   scripts/bench.sh google [ARGS]
#                               the Google Benchmark program (build/bench);
#                               ARGS go to it, e.g. --benchmark_filter=hq4x
#   scripts/bench.sh sprites [SPRITES [RUNS [THREADS]]]
#                               the tool on 1000 sprites in one command against
#                               one sheet holding them all, every mode
#   scripts/bench.sh rgba [ARGS] RGBA sprite sheets against the same sheets
#                               opaque, every mode on one worker
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
what=${1:-all}
[ $# -gt 0 ] && shift

scripts/ensure_packages.sh build test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDOTMAG_BUILD_BENCH=ON \
  -DDOTMAG_BUILD_TESTS=OFF -DDOTMAG_BUILD_TOOLS=ON >/dev/null
scripts/cmake_build.sh build/bench --target dotmag_bench dotmag_frame_bench dotmag_sprites_bench \
  dotmag_rgba_bench

frames() {
  local run=build/bench/frames
  rm -rf "$run"
  mkdir -p "$run/plugins"
  build/bench/bench/dotmag_frame_bench write "$run/frames.bin"
  if command -v i686-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
    scripts/build_module.sh
    cp build/windows/dotmag.auf "$run/plugins/"
    cp build/windows/bench/win32/frame_bench32.exe "$run/"
    export WINEPREFIX="$root/build/windows/wineprefix" WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    [ -f "$WINEPREFIX/system.reg" ] || timeout 600 wineboot --init >/dev/null 2>&1 || true
    echo "timing the 32-bit module under Wine"
    (cd "$run" && wine frame_bench32.exe plugins frames.bin timings32.txt)
    echo "timing the 64-bit build"
    build/bench/bench/dotmag_frame_bench run "$run/frames.bin" "$run/timings32.txt"
  else
    echo "the 32-bit module left out: the mingw-w64 i686 cross compiler or wine is not installed"
    build/bench/bench/dotmag_frame_bench run "$run/frames.bin"
  fi
}

case $what in
  frames) frames ;;
  google) exec build/bench/bench/dotmag_bench "$@" ;;
  sprites) exec build/bench/bench/dotmag_sprites_bench "$@" ;;
  rgba) exec build/bench/bench/dotmag_rgba_bench "$@" ;;
  all) frames; build/bench/bench/dotmag_bench "$@" ;;
  *) echo "usage: scripts/bench.sh [frames | google [ARGS] | sprites [ARGS] | rgba [ARGS] | all [ARGS]]" >&2; exit 2 ;;
esac
