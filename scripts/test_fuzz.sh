#!/usr/bin/env bash
# The libFuzzer target of the frame callback, run for a bounded time from a
# copy of the committed seed corpus. A broken contract or a sanitizer report
# fails the step; the input that caused it is left in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  exec scripts/missing_tools.sh "fuzz step" "clang is not installed"
fi
seconds="${DOTMAG_FUZZ_SECONDS:-60}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOTMAG_FUZZ=ON \
  -DDOTMAG_BUILD_TESTS=OFF -DDOTMAG_BUILD_TOOLS=OFF -DDOTMAG_BUILD_BENCH=OFF >/dev/null
scripts/cmake_build.sh build/fuzz --target frame_fuzzer

corpus=build/fuzz/corpus
rm -rf "$corpus"
cp -r fuzz/corpus "$corpus"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
log=build/fuzz/fuzz.log
status=0
# Inputs up to 1024 bytes (160 distinct pixels) from the start: more kinds
# of neighbourhoods per run than growing the length slowly from the seeds.
build/fuzz/fuzz/frame_fuzzer -max_total_time="$seconds" -max_len=1024 -len_control=0 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ "$corpus" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzz: FAILED after ${runs:-?} executions; input kept as build/fuzz/crash-* (see $log)"
  exit 1
fi
echo "fuzz: ${runs} executions in ${seconds} s, no fault"
